#pragma once
// A start-up that fails before the window opens, told to a person who has no console.

#include <string>

namespace standalone {

/// Writes `message` to stderr and shows it in an error box; where no window can be
/// opened, the desktop shows it as a notification instead.
void tell_start_failure(const std::string& message);

}  // namespace standalone
