#pragma once
// A desktop notification from a run without a window.

#include <string>

namespace platform {

/// Shows a notification with `title` and `body` to the person logged in, in the running
/// program's name and with its icon, both as plain text that nothing reads as markup;
/// false when the desktop could not be reached (no session, no notification service).
bool notify(const std::string& title, const std::string& body);

}  // namespace platform
