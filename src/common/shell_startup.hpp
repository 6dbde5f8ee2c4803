#pragma once

namespace common {

/// Prepares the brand shell once per process, before any mode runs: the theme's hooks
/// are in place and the data root exists. Throws when the data root cannot be made.
void start_up();

}  // namespace common
