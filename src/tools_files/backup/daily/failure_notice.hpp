#pragma once
// Telling the person that a daily backup did not go well, from a run without a window.

#include <string>

#include "tools_files/backup/copy/copy_tree.hpp"

namespace tools_files {

inline constexpr const char* NOTIFY_PART = "FolderShelter-notify";
inline constexpr const char* NOTIFY_FUNCTION = "quillnest_notify";

/// Shows a desktop notification with `title` and `body`, and writes both to stderr,
/// which cron mails where there is no desktop to show it.
void tell_person(const std::string& title, const std::string& body);

/// What tells of a run from `src` to `dst` that could not copy some files: how many, the
/// first of them and why, and how many more, all named in `failures_file` when that is given.
std::string failed_files_notice(const std::string& src, const std::string& dst, const CopyResult& result,
                                const std::string& failures_file);

}  // namespace tools_files
