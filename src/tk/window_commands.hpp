#pragma once
// Tk's commands on a window given by its path, each under the name tkinter gives it:
// the window manager's (wm_*), what Tk knows of a window (winfo_*), the keyboard focus,
// the grab, waiting, and the clipboard.

#include <cstdint>
#include <string>
#include <string_view>

#include "tk/interp.hpp"
#include "tk/value.hpp"

namespace tk {

void wm_title(Interp& interp, const std::string& window, const std::string& title);
/// "WIDTHxHEIGHT+X+Y", or a part of it such as "+X+Y".
void wm_geometry(Interp& interp, const std::string& window, const std::string& geometry);
void wm_minsize(Interp& interp, const std::string& window, int width, int height);
void wm_resizable(Interp& interp, const std::string& window, bool width, bool height);
void wm_withdraw(Interp& interp, const std::string& window);
void wm_deiconify(Interp& interp, const std::string& window);
/// Keeps `window` over `master` and out of the task bar.
void wm_transient(Interp& interp, const std::string& window, const std::string& master);
/// Runs Tcl command `command` on window-manager message `name` (WM_DELETE_WINDOW, ...).
void wm_protocol(Interp& interp, const std::string& window, const std::string& name, const std::string& command);
/// Without the window manager's frame.
void wm_overrideredirect(Interp& interp, const std::string& window, bool on);
void wm_attributes(Interp& interp, const std::string& window, Options attributes);
/// The icon of `window` and of every later toplevel, from an .ico file (Windows only).
void wm_iconbitmap_default(Interp& interp, const std::string& window, const std::string& ico);
/// The icon of `window` and of every later toplevel, from a photo image.
void wm_iconphoto_default(Interp& interp, const std::string& window, const ImageName& image);

/// The path of the toplevel window `window` lies in.
std::string winfo_toplevel(Interp& interp, const std::string& window);
bool winfo_exists(Interp& interp, const std::string& window);
/// Shown on the screen, with every window above it.
bool winfo_viewable(Interp& interp, const std::string& window);
/// A number winfo gives in pixels: "width", "height", "reqwidth", "rootx", "screenwidth", ...
int winfo_pixels_of(Interp& interp, std::string_view what, const std::string& window);
/// How many pixels `distance` ("1i", "2c", ...) is on the screen of `window`.
double winfo_fpixels(Interp& interp, const std::string& window, const std::string& distance);
/// The system's handle of the window.
std::uintptr_t winfo_id(Interp& interp, const std::string& window);
/// The geometry manager that places `window` ("pack", "grid", ...), "" for none.
std::string winfo_manager(Interp& interp, const std::string& window);

/// The window that has the keyboard focus in this application, "" for none.
std::string focus_get(Interp& interp);
void focus_set(Interp& interp, const std::string& window);
/// Takes the focus even from another application.
void focus_force(Interp& interp, const std::string& window);

/// Holds the pointer and the keys for `window` until it goes.
void grab_set(Interp& interp, const std::string& window);
/// Runs the event loop until `window` is shown.
void wait_visibility(Interp& interp, const std::string& window);
/// Runs the event loop until `window` is destroyed.
void wait_window(Interp& interp, const std::string& window);
/// Brings the geometry and the drawing up to date without handling other events.
void update_idletasks(Interp& interp);
/// Sends event `sequence` ("<Return>", ...) to `window` as if it came from the system.
void event_generate(Interp& interp, const std::string& window, const std::string& sequence);

/// Puts `text` alone on the clipboard of the display of `window`.
void clipboard_set(Interp& interp, const std::string& window, const std::string& text);

}  // namespace tk
