#pragma once
// Files back from the backup disk: what a folder of the backup holds, its copy and its
// earlier versions together; every version of one file; and putting one back in its
// place in the source, never over a file without keeping that one among the versions.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/folder.hpp"
#include "tools_files/backup/versions/versions.hpp"

namespace tools_files {

/// A path below the copy's root, one name a level ("" nowhere).
using BackupPath = std::vector<std::string>;

/// One version of a file of the backup.
struct FileVersion {
    std::string run;  ///< its run's folder among the versions; "" for the copy itself
    std::uint64_t size = 0;
    platform::FileTime modified;
};

/// The entries of one folder of the backup, in the copy or in any run's versions, sorted.
struct BackupListing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

enum class Restored {
    done,           ///< the version is in its place; a different file there went among the versions
    already_there,  ///< the source holds that version already: nothing was written
    failed,         ///< `error` says why; the source is as it was
};

struct RestoreOutcome {
    Restored result = Restored::failed;
    std::error_code error;
};

/// The backup of the folder `src` made in `dst`: the copy DST/{name} and its versions.
class BackupView {
public:
    BackupView(std::string src, std::string dst);

    const std::string& source() const { return src_; }
    const std::string& destination() const { return dst_; }
    /// The name of the copy's folder in the destination.
    const std::string& copy_name() const { return copy_name_; }

    BackupListing list(const BackupPath& folder) const;
    /// Every version of file `name` of `folder`: the copy's first, when there is one, then
    /// the earlier ones, newest first.
    std::vector<FileVersion> versions(const BackupPath& folder, const std::string& name) const;
    /// The files of the copy's `folder` that the source's folder no longer has.
    std::vector<std::string> deleted_files(const BackupPath& folder) const;

    /// Puts version `run` ("" for the copy) of file `name` of `folder` back in the source,
    /// with the present time, so the next backup takes it as a change. A different file
    /// there is first kept among the versions in `kept`'s folder, so the restore can be
    /// undone.
    RestoreOutcome restore(const BackupPath& folder, const std::string& name, const std::string& run,
                           RunVersions& kept) const;
    /// What the versions take on the backup disk, in bytes.
    std::uint64_t versions_size() const;
    /// remove_oldest_versions of this backup: the bytes freed.
    std::uint64_t remove_oldest_versions() const;

    /// The versions a restore keeps the files it puts aside in, under the time `now`.
    RunVersions restore_versions(const std::tm& now) const;

private:
    /// The folder at `folder` below `top`, a folder of the destination, when it is there.
    std::optional<platform::Folder> in_destination(BackupPath top, const BackupPath& folder) const;
    std::optional<platform::Folder> versions_root() const;
    /// The run folders among the versions, newest run first.
    std::vector<std::string> runs() const;

    std::string src_;
    std::string dst_;
    std::string copy_name_;
};

}  // namespace tools_files
