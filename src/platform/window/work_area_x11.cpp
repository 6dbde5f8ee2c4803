#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <memory>
#include <vector>

#include "platform/window/work_area.hpp"

namespace platform {
namespace {

struct XFreer {
    void operator()(unsigned char* data) const { XFree(data); }
};
using XData = std::unique_ptr<unsigned char, XFreer>;

// The CARDINAL values of `name` on the root window; empty when it is not there.
std::vector<long> root_cardinals(Display* d, const char* name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* raw = nullptr;
    const Atom atom = XInternAtom(d, name, True);
    if (atom == None || XGetWindowProperty(d, DefaultRootWindow(d), atom, 0, 1024, False, XA_CARDINAL, &type,
                                           &format, &count, &after, &raw) != Success)
        return {};
    const XData data(raw);
    if (type != XA_CARDINAL || format != 32 || !data)
        return {};
    // Xlib hands 32-bit items as longs.
    const long* values = reinterpret_cast<const long*>(data.get());
    return std::vector<long>(values, values + count);
}

}  // namespace

std::optional<Area> work_area(void* display)
{
    Display* d = static_cast<Display*>(display);
    if (!d)
        return std::nullopt;
    // One rectangle per desktop; the current one is the one a new window opens on.
    const std::vector<long> areas = root_cardinals(d, "_NET_WORKAREA");
    const std::vector<long> current = root_cardinals(d, "_NET_CURRENT_DESKTOP");
    size_t desktop = current.empty() ? 0 : static_cast<size_t>(current.front());
    if (areas.size() < 4 * (desktop + 1))
        desktop = 0;
    if (areas.size() < 4)
        return std::nullopt;
    const long* a = &areas[4 * desktop];
    if (a[2] <= 0 || a[3] <= 0)
        return std::nullopt;
    return Area{static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3])};
}

}  // namespace platform
