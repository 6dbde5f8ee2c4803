#pragma once
// Files dropped on a window from the desktop's file manager, where the system hands them
// over itself (Windows). Elsewhere the toolkit's drag-and-drop package does it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using FilesDropped = std::function<void(const std::vector<std::string>& paths)>;

/// Hands the paths of files dropped anywhere on the toplevel around window `window_id`
/// (a window's id, as `winfo id` gives it) to `on_drop`, on the thread that runs the
/// window, until the window is destroyed. `on_drop` must not throw. False where the system
/// has no such facility of its own, so the caller turns to the toolkit's.
bool take_dropped_files(std::uintptr_t window_id, FilesDropped on_drop);

}  // namespace platform
