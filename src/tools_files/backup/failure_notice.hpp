#pragma once
// Telling the person that a daily backup did not go well, from a run without a window.

#include <string>

namespace tools_files {

inline constexpr const char* NOTIFY_PART = "FolderShelter-notify";
inline constexpr const char* NOTIFY_FUNCTION = "quillnest_notify";

/// Shows a desktop notification with `title` and `body`, and writes both to stderr,
/// which cron mails where there is no desktop to show it.
void tell_person(const std::string& title, const std::string& body);

}  // namespace tools_files
