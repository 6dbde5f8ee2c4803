#pragma once
// Where a main window opens: centred in the screen's work area and never larger than it.

#include "platform/window/work_area.hpp"
#include "tk/widget.hpp"

namespace common {

struct Size {
    int width = 0;
    int height = 0;
};

struct Placement {
    int x = 0;
    int y = 0;
    Size size;   ///< the window's inside, without the frame the desktop draws around it
    Size least;  ///< the smallest it may be made
};

/// A window that would be `wanted` and may shrink to `least`, with a frame of `frame`
/// around it, centred in `area`; both sizes cut to what the area holds, frame included.
Placement centred(const platform::Area& area, Size wanted, Size least, Size frame);

/// Sizes and places `root` so in the desktop's work area, or in the whole screen when the
/// desktop names none; call before the window first shows.
void open_centred(tk::Root& root, Size wanted, Size least);

}  // namespace common
