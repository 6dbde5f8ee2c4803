#pragma once

namespace common {

/// Prepares the brand shell once per process, before any mode runs: the theme's hooks,
/// the built-in settings, the rights lines and the links cache's path (the data root
/// exists afterwards). Throws when the data root cannot be made.
void start_up();

}  // namespace common
