#pragma once

namespace common {

/// Prepares the brand shell once per process, before any mode runs: the theme's hooks
/// first, then everything of start_up_without_window.
void start_up();

}  // namespace common
