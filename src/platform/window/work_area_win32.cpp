#include <windows.h>

#include "platform/window/work_area.hpp"

namespace platform {

std::optional<Area> work_area(void*)
{
    // The primary monitor's, less the taskbar: where a new window opens.
    RECT r{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0) || r.right <= r.left || r.bottom <= r.top)
        return std::nullopt;
    return Area{static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                static_cast<int>(r.bottom - r.top)};
}

}  // namespace platform
