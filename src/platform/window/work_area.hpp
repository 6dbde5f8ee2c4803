#pragma once
// The part of the screen that windows may take: the screen less the desktop's panels.

#include <optional>

namespace platform {

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The work area of the current desktop, as the desktop reports it (_NET_WORKAREA on X11,
/// SPI_GETWORKAREA on Windows); nothing when it reports none, e.g. without a window
/// manager. `display` is the X11 display connection (unused on Windows).
std::optional<Area> work_area(void* display);

}  // namespace platform
