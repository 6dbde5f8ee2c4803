#pragma once

namespace common {

/// The start-up's part that needs no window: the built-in settings, the rights lines and
/// the links cache's path (the data root exists afterwards). Throws when the data root
/// cannot be made.
void start_up_without_window();

}  // namespace common
