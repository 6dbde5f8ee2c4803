#pragma once
// Where a backup lands: the destination joined with the source's last folder name.

#include <string>
#include <string_view>

#include "platform/path_style.hpp"

namespace tools_files {

/// `path` with one kind of separator, no repeated or trailing ones, and "." and ".."
/// resolved as text. Letter case and links are left alone.
std::string normalise_path(std::string_view path, platform::PathStyle style);

/// The folder name a copy of `src` gets: its last normalised component, or "backup"
/// for a drive or share root, the file system root, or a path that names no folder ("." or "..").
std::string backup_name(std::string_view src, platform::PathStyle style);

/// `folder` and `name` joined by one separator (`folder` used as given).
std::string join_path(std::string_view folder, std::string_view name, platform::PathStyle style);

/// The folder that receives the copy of `src` under `dst` (`dst` used as given).
std::string target_root(std::string_view src, std::string_view dst, platform::PathStyle style);

/// ".{copy_name}.shelter-lock": the lock of the copy named `copy_name`, beside it, held
/// by the run that copies into it, whichever user started it.
std::string copy_lock_name(std::string_view copy_name);

}  // namespace tools_files
