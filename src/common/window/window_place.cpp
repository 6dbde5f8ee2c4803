#include "common/window/window_place.hpp"

#include "tk/window_commands.hpp"

#include <algorithm>
#include <string>

namespace common {
namespace {

// The title bar and borders a desktop puts around a window are known only once it shows;
// this much room is kept for them, a little more than common desktops take.
constexpr Size FRAME_ROOM{12, 44};

int fitted(int wanted, int room)
{
    return std::max(1, std::min(wanted, room));
}

int centred_start(int start, int room, int used)
{
    return start + std::max(0, (room - used) / 2);
}

}  // namespace

Placement centred(const platform::Area& area, Size wanted, Size least, Size frame)
{
    Placement p;
    p.size = {fitted(wanted.width, area.width - frame.width), fitted(wanted.height, area.height - frame.height)};
    p.least = {std::min(least.width, p.size.width), std::min(least.height, p.size.height)};
    // Tk places the outer corner of the frame: centre the frame, not the inside.
    p.x = centred_start(area.x, area.width, p.size.width + frame.width);
    p.y = centred_start(area.y, area.height, p.size.height + frame.height);
    return p;
}

void open_centred(tk::Root& root, Size wanted, Size least)
{
    tk::Interp& interp = root.interp();
    const auto number = [&](const char* what) { return tk::winfo_pixels_of(interp, what, root.path()); };
    const platform::Area area = platform::work_area(root.native_window().display)
                                    .value_or(platform::Area{0, 0, number("screenwidth"), number("screenheight")});
    const Placement p = centred(area, wanted, least, FRAME_ROOM);
    tk::wm_minsize(interp, root.path(), p.least.width, p.least.height);
    tk::wm_geometry(interp, root.path(), std::to_string(p.size.width) + "x" + std::to_string(p.size.height) + "+" + std::to_string(p.x) +
                     "+" + std::to_string(p.y));
}

}  // namespace common
