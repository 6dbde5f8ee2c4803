#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "platform/window/title_bar.hpp"

namespace platform {
namespace {

int ignore_error(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

// X11 has no caption colour; desktops that draw GTK-style decorations read the dark
// variant from the client frame Tk hands to the window manager (the parent of the
// toplevel's own window) and redraw the caption when it changes, so `redraw` has
// nothing left to do.
void native_dark_caption(void* display, std::uintptr_t window_id, std::uint32_t, bool)
{
    Display* d = static_cast<Display*>(display);
    if (!d || !window_id)
        return;
    // A window gone meanwhile raises an X error; it must not reach Tk's handler.
    XSync(d, False);
    XErrorHandler previous = XSetErrorHandler(ignore_error);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, static_cast<Window>(window_id), &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        const Window frame = (parent && parent != root) ? parent : static_cast<Window>(window_id);
        const Atom variant = XInternAtom(d, "_GTK_THEME_VARIANT", False);
        const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
        static const unsigned char dark[] = "dark";
        XChangeProperty(d, frame, variant, utf8, 8, PropModeReplace, dark, 4);
    }
    XSync(d, False);
    XSetErrorHandler(previous);
}

}  // namespace platform
