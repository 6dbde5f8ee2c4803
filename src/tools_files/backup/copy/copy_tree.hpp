#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools_files/backup/copy/copy_failure.hpp"

namespace tools_files {

/// What one backup run did.
struct CopyResult {
    std::uint64_t copied = 0;   ///< files whose content, times and read-only state were written
    std::uint64_t skipped = 0;  ///< files found unchanged in the copy
    std::uint64_t failed = 0;   ///< files that could not be read, compared or copied
    std::uint64_t size = 0;     ///< bytes of the copied files, as the source reported them
    /// Files among the copied and skipped ones whose copy was read to compare it with the
    /// source, its time leaving open whether the source changed since it was made.
    std::uint64_t compared = 0;
    std::string target_root;    ///< the folder that received the copy
    /// The first LISTED_FAILURES of the failed files and folders, each with its cause.
    std::vector<CopyFailure> failures;
    /// The folder of the run's versions when the clock was behind the newest run's (see
    /// RunVersions::clock_behind), or "".
    std::string clock_behind;
    /// The copy has a folder named apart: another source of the same name's copy has the name.
    bool apart = false;
};

/// A running copy's counts so far, for a window to show while it runs, and its brake.
struct CopyProgress {
    std::atomic<std::uint64_t> copied = 0;
    std::atomic<std::uint64_t> skipped = 0;
    std::atomic<std::uint64_t> failed = 0;
    std::atomic<std::uint64_t> size = 0;
    /// Set by the watcher: the copy ends after the file in hand.
    std::atomic<bool> stop = false;

    /// The folder being copied, relative to the source ("" for the source itself).
    std::string folder() const
    {
        std::lock_guard lock(mutex_);
        return folder_;
    }
    void enter_folder(std::string relative)
    {
        std::lock_guard lock(mutex_);
        folder_ = std::move(relative);
    }

private:
    mutable std::mutex mutex_;
    std::string folder_;
};

/// Copies the new and changed files of folder `src` into its copy folder in `dst`
/// (copy_folder: `dst`/<last name of src> unless another source's copy has that name),
/// marked as the source's, deleting nothing. A missing or unlistable source gives zeros
/// and creates nothing. Nothing is written when the copy's root is the source folder
/// itself, nor ever onto the very file being read. A folder of the copy that something
/// else stands in the way of counts its files as failed; throws std::system_error only
/// when the copy's root or its mark cannot be made, each name the source may take is
/// another source's, or the destination cannot be written at all. `progress`, when
/// given, follows the counts as they grow, and its `stop` ends the copy early.
CopyResult copy_tree(const std::string& src, const std::string& dst, CopyProgress* progress = nullptr);

/// True when the copy of `src` under `dst` would land in `src` itself (`dst` is its parent).
bool copy_root_is_source(const std::string& src, const std::string& dst);

}  // namespace tools_files
