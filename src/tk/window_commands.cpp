/*
 * Builds the words of one Tcl command for a Tk window path, runs them through `interp.call`, and
 * turns text replies into C++ values where a caller needs a number or a truth value. Nothing is
 * cached, so a query asks Tk again on each call. The setters drop Tk's reply. Two of the waits
 * enter Tk's event loop, so other handlers can run before they return.
 */
#include "tk/window_commands.hpp"

namespace tk {

void wm_title(Interp& interp, const std::string& window, const std::string& title)
{
    interp.call({"wm", "title", window, title});
}

void wm_geometry(Interp& interp, const std::string& window, const std::string& geometry)
{
    // A size given here stops the toplevel from following the size its contents ask for; a
    // position alone, such as "+40+60", leaves that fitting in place.
    interp.call({"wm", "geometry", window, geometry});
}

void wm_minsize(Interp& interp, const std::string& window, int width, int height)
{
    interp.call({"wm", "minsize", window, width, height});
}

void wm_resizable(Interp& interp, const std::string& window, bool width, bool height)
{
    // Tcl reads 1 and 0 as booleans, in the order width, height.
    interp.call({"wm", "resizable", window, width ? 1 : 0, height ? 1 : 0});
}

void wm_withdraw(Interp& interp, const std::string& window)
{
    interp.call({"wm", "withdraw", window});
}

void wm_deiconify(Interp& interp, const std::string& window)
{
    interp.call({"wm", "deiconify", window});
}

void wm_transient(Interp& interp, const std::string& window, const std::string& master)
{
    interp.call({"wm", "transient", window, master});
}

void wm_protocol(Interp& interp, const std::string& window, const std::string& name, const std::string& command)
{
    // For WM_DELETE_WINDOW the command replaces Tk's default of destroying the window, so it must
    // destroy the window itself if closing is wanted.
    interp.call({"wm", "protocol", window, name, command});
}

void wm_overrideredirect(Interp& interp, const std::string& window, bool on)
{
    interp.call({"wm", "overrideredirect", window, on ? 1 : 0});
}

void wm_attributes(Interp& interp, const std::string& window, Options attributes)
{
    interp.call({"wm", "attributes", window}, std::move(attributes));
}

void wm_iconbitmap_default(Interp& interp, const std::string& window, const std::string& ico)
{
    interp.call({"wm", "iconbitmap", window, "-default", ico});
}

void wm_iconphoto_default(Interp& interp, const std::string& window, const ImageName& image)
{
    interp.call({"wm", "iconphoto", window, "-default", image});
}

std::string winfo_toplevel(Interp& interp, const std::string& window)
{
    return interp.call({"winfo", "toplevel", window});
}

bool winfo_exists(Interp& interp, const std::string& window)
{
    return interp.call({"winfo", "exists", window}) == "1";
}

bool winfo_viewable(Interp& interp, const std::string& window)
{
    return interp.call({"winfo", "viewable", window}) == "1";
}

int winfo_pixels_of(Interp& interp, std::string_view what, const std::string& window)
{
    // `what` must name a query with a single integer answer: std::stoi throws on text without a
    // leading number, and would read "200x100+5+5" as 200.
    return std::stoi(interp.call({"winfo", what, window}));
}

double winfo_fpixels(Interp& interp, const std::string& window, const std::string& distance)
{
    return std::stod(interp.call({"winfo", "fpixels", window, distance}));
}

std::uintptr_t winfo_id(Interp& interp, const std::string& window)
{
    // Base 0 lets the "0x" prefix choose hexadecimal; in base 10, "0x1a" would stop at the x and
    // give 0.
    return std::stoull(interp.call({"winfo", "id", window}), nullptr, 0);
}

std::string winfo_manager(Interp& interp, const std::string& window)
{
    return interp.call({"winfo", "manager", window});
}

std::string focus_get(Interp& interp)
{
    return interp.call({"focus"});
}

void focus_set(Interp& interp, const std::string& window)
{
    interp.call({"focus", window});
}

void focus_force(Interp& interp, const std::string& window)
{
    interp.call({"focus", "-force", window});
}

void grab_set(Interp& interp, const std::string& window)
{
    // Without -global the grab is local: it keeps input from this application's other windows, not
    // from other programs.
    interp.call({"grab", "set", window});
}

void wait_visibility(Interp& interp, const std::string& window)
{
    // Events are handled inside this call, so callbacks may have changed or destroyed widgets by
    // the time it returns.
    interp.call({"tkwait", "visibility", window});
}

void wait_window(Interp& interp, const std::string& window)
{
    interp.call({"tkwait", "window", window});
}

void update_idletasks(Interp& interp)
{
    interp.call({"update", "idletasks"});
}

void event_generate(Interp& interp, const std::string& window, const std::string& sequence)
{
    interp.call({"event", "generate", window, sequence});
}

void clipboard_set(Interp& interp, const std::string& window, const std::string& text)
{
    // Append adds to what this application already has on the clipboard, so the clear must come
    // first. The "--" ends the options, so a text such as "-x" is taken as data.
    interp.call({"clipboard", "clear", "-displayof", window});
    interp.call({"clipboard", "append", "-displayof", window, "--", text});
}

}  // namespace tk
