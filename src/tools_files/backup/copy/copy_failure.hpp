#pragma once
// What a backup run could not copy, and why, in the words a person reads.

#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

namespace tools_files {

/// Why a file or folder of the source has no good copy after a run.
enum class FailureKind {
    system_error,          ///< the system refused: `error` tells why (unreadable, disk full, ...)
    vanished,              ///< gone from the source between its listing and its copy
    not_a_file,            ///< a link to nowhere, a pipe, a socket or a device
    in_the_way,            ///< a folder or link of that name stands where the copy belongs
    name_not_allowed,      ///< the backup disk cannot hold this name (CON, "a:b", "name.")
    changed_while_copied,  ///< written to while it was read: the copy may mix old and new
    link_not_copied,       ///< a link never followed: to a folder (a junction on Windows), or to a file it may not
                           ///< be read through (another user's link, one leading outside the source)
    open_to_others,        ///< the copy's folder is another user's, or others may write it
    too_large_for_disk,    ///< larger than the backup disk's file system holds (FAT: 4 GiB − 1 byte)
    name_too_long,         ///< a longer name than the backup disk's file system holds
};

/// One file or folder that failed, with its path relative to the source folder.
struct CopyFailure {
    std::string path;
    FailureKind kind = FailureKind::system_error;
    std::error_code error;  ///< with FailureKind::system_error
};

/// A run keeps the names of this many failures; the count goes on past it.
inline constexpr std::size_t LISTED_FAILURES = 1000;

/// Adds `failure` to `list` while it holds fewer than LISTED_FAILURES.
void keep_failure(std::vector<CopyFailure>& list, CopyFailure failure);

/// The cause of `failure` in Egyptian Arabic, never empty.
std::string failure_cause(const CopyFailure& failure);

}  // namespace tools_files
