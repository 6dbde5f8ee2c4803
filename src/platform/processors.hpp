#pragma once
// How much of the machine the process may keep busy at once.

namespace platform {

/// The processors this process may run on: those of its affinity, so a process confined
/// to some of them (taskset, `start /affinity`) counts only those; at least 1.
unsigned usable_processors();

}  // namespace platform
