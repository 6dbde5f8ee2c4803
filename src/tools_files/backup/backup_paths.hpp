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

/// ".{copy_name}.shelter-source": the mark of the copy named `copy_name`, beside it, that
/// says which source the copy belongs to (source_mark.hpp).
std::string source_mark_name(std::string_view copy_name);

/// True for the name of a file kept beside a copy (its lock, its source mark), which a
/// walk of a source that holds the destination never copies.
bool kept_beside_copy(std::string_view name);

/// `folder` as a whole normalised path (the current folder's for a relative one; `folder`
/// normalised when there is none), so "usb/" from a terminal and "/media/sara/usb" from the
/// window name one folder.
std::string whole_path(const std::string& folder);

}  // namespace tools_files
