#include "platform/window/title_bar.hpp"

#include "platform/seam.hpp"

namespace platform {
namespace {

Seam<DarkCaptionFn> current{native_dark_caption};

}  // namespace

void dark_caption(void* display, std::uintptr_t window_id, std::uint32_t caption, bool redraw)
{
    current(display, window_id, caption, redraw);
}

DarkCaptionFn replace_dark_caption(DarkCaptionFn fn)
{
    return current.replace(fn);
}

}  // namespace platform
