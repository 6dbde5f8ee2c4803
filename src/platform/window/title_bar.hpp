#pragma once
// The desktop's dark title bar for a window of ours.

#include <cstdint>

namespace platform {

/// Asks the desktop to draw the title bar of the frame around window `window_id` dark,
/// in `caption` (0x00BBGGRR) where it can; `redraw` has the frame drawn anew at once.
/// `display` is the X11 display connection (unused on Windows). Silent on every failure.
void dark_caption(void* display, std::uintptr_t window_id, std::uint32_t caption, bool redraw);

/// The function behind dark_caption. Tests put a recorder in its place.
using DarkCaptionFn = void (*)(void* display, std::uintptr_t window_id, std::uint32_t caption, bool redraw);
/// Puts `fn` behind dark_caption; gives the function that was there.
DarkCaptionFn replace_dark_caption(DarkCaptionFn fn);

/// The system's own implementation.
void native_dark_caption(void* display, std::uintptr_t window_id, std::uint32_t caption, bool redraw);

}  // namespace platform
