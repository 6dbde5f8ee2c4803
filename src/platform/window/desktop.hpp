#pragma once
// The desktop's default programs, and the process's scaling.

#include <string>

namespace platform {

/// Hands `url` to the default web browser; failures are silent.
void open_in_browser(const std::string& url);

/// The function behind open_in_browser. Tests put a recorder in its place.
using OpenUrlFn = void (*)(const std::string& url);
/// Puts `fn` behind open_in_browser; gives the function that was there.
OpenUrlFn replace_url_opener(OpenUrlFn fn);
/// The system's own way.
void native_open_in_browser(const std::string& url);

/// Tells the system the process draws for the screen's scaling itself (Windows); failures
/// are ignored, and elsewhere there is nothing to do.
void dpi_aware();

/// Shows the folder that holds `path` in the file manager with `path` selected; does not
/// wait. Throws std::system_error when nothing could be started.
void show_in_folder(const std::string& path);
/// Opens `path` with the program the desktop associates with it; throws std::system_error.
void open_path(const std::string& path);
/// Moves `path` to the desktop's wastebasket, never deleting it for good; false on failure.
bool recycle(const std::string& path);

/// True when the process runs with administrator (root) rights.
bool is_admin();
/// Starts `program` with `parameters` elevated, after the system's prompt; false when the
/// user refused or it could not start. Waits for the prompt's answer, not for the program.
bool run_as_admin(const std::string& program, const std::string& parameters);
/// Runs console command `command` elevated in a visible console, then a closing line;
/// `keep_open` leaves the console open afterwards. False when the user refused at the
/// prompt or it could not start.
bool admin_cmd(const std::string& command, bool keep_open = true);

/// True where Tk's message boxes and file choosers are the system's own (Windows), so
/// they speak the system's language and direction; false where Tk draws its own (X11).
bool toolkit_dialogs_are_the_systems();

/// Shows `title` and `text` to the person at the desktop without a window of the
/// program's own: a desktop notification (Linux), the system's message box (Windows).
/// False when nothing could show it.
bool tell_without_window(const std::string& title, const std::string& text);

/// The system's "message" sound; false where there is none, so the caller can ring the bell.
bool message_beep();

}  // namespace platform
