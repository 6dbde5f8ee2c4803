/*
 * Talks to the X server through Xlib to read a window's parent, properties and owner, and to
 * change a display's keyboard map. Two functions borrow the caller's connection as a void*; the
 * other two open and close their own, and give 0 or do nothing when it cannot be opened.
 */
#include "gui/x11_probe.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace test {

std::uintptr_t x11_parent(void* display, std::uintptr_t window)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(static_cast<Display*>(display), window, &root, &parent, &children, &count))
        return 0;
    // XQueryTree allocates the child list, and the caller has to free it even when it wants just
    // the parent.
    if (children)
        XFree(children);
    return parent;
}

std::string x11_property(void* display, std::uintptr_t window, const char* name, std::string& type)
{
    Display* d = static_cast<Display*>(display);
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in units of four bytes, so at most 64 * 4 = 256 bytes are read.
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 64, False, AnyPropertyType, &actual,
                           &format, &items, &after, &data) != Success ||
        !data)
        return "";
    std::string text(reinterpret_cast<char*>(data), items);
    XFree(data);
    char* type_name = XGetAtomName(d, actual);
    type = type_name ? type_name : "";
    if (type_name)
        XFree(type_name);
    return text;
}

std::uintptr_t x11_transient_for(std::uintptr_t window)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window owner = 0;
    if (!XGetTransientForHint(display, window, &owner))
        owner = 0;
    XCloseDisplay(display);
    return owner;
}

void x11_letter_keys(const std::string& display_name, const std::u32string& letters)
{
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display)
        return;
    int low = 0, high = 0;
    XDisplayKeycodes(display, &low, &high);
    int keycode = high;  // the last keys carry nothing on a standard map
    for (char32_t letter : letters) {
        KeySym keysym = 0x01000000 | letter;  // the keysym of a Unicode character
        // Keycodes are used from the top down: with a highest code of 255, three letters land on
        // 255, 254 and 253.
        XChangeKeyboardMapping(display, keycode--, 1, &keysym, 1);
    }
    XSync(display, False);
    XCloseDisplay(display);
}

}  // namespace test
