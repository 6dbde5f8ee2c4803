#pragma once
// Open folders, their listings and what they tell of their entries and their disk: a
// backup's file operations are relative to them (the copies it stages in them are in
// staged_copy.hpp). A walk holds one handle per level instead of building full paths,
// so each file costs one look-up per side and no path is ever too long to copy.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_system_kind.hpp"

#ifndef _WIN32
#include "platform/unique_fd_posix.hpp"
#endif

namespace platform {

/// A moment at full precision: whole seconds since 1970 and the nanoseconds after them.
struct FileTime {
    std::int64_t sec = 0;
    std::int64_t nsec = 0;
};

/// A file's access and modification times.
struct FileTimes {
    FileTime accessed;
    FileTime modified;
};

/// What a copy needs to know of a file.
struct FileInfo {
    bool regular = false;  ///< a regular file (links followed where asked)
    bool link = false;     ///< a link itself, where links are not followed
    std::uint64_t size = 0;
    FileTime modified;
    FileTime accessed;
    bool read_only = false;  ///< the owner may not write it
};

/// Tells two open folders apart; equal when both are the same folder on disk.
struct FolderIdentity {
    std::uint64_t device = 0;  ///< the file system (volume) that holds the folder
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

/// Some of a folder's entries in listing order: folders (links to folders among them)
/// and everything else.
struct Listing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

struct StagedCopy;  // staged_copy.hpp
struct LinkedFile;

/// An open folder. Moves, never copies; closes itself.
class Folder {
public:
    /// Opens an existing folder, following a link; nothing when missing or not openable,
    /// with the cause in `error` when given.
    static std::optional<Folder> open(const std::string& path, std::error_code* error = nullptr);
    /// Creates the folder with any missing parents and opens it; a folder it creates
    /// gets the permissions of `like`. Throws std::system_error.
    static Folder create(const std::string& path, const Folder& like);

    /// Opens the subfolder `name`, never through a link; nothing on failure, with the
    /// cause in `error` when given (a link gives std::errc::too_many_symbolic_link_levels).
    std::optional<Folder> open_sub(const std::string& name, std::error_code* error = nullptr) const;
    /// Creates the subfolder `name` when missing, with the permissions of `like` (its
    /// owner always keeps full access), and opens it, never through a link; `made` tells
    /// whether this call made it, empty. Throws std::system_error.
    Folder create_sub(const std::string& name, const Folder& like, bool* made = nullptr) const;
    /// Removes the file `name` of this folder (never a folder).
    std::error_code remove_file(const std::string& name) const;
    /// Gives file `name` these times, never through a link.
    std::error_code set_times(const std::string& name, const FileTimes& times) const;
    /// Removes the subfolder `name` when it is empty, never one that holds anything.
    std::error_code remove_empty_folder(const std::string& name) const;

    /// True when another user could have put into this folder, or could change, what a
    /// copy of `like` holds while `like` keeps them out: it belongs to a user other than
    /// the run's, root or `like`'s owner, or its group or others may write it where they
    /// may not write `like`. On a disk without owners of its own (FAT, exFAT, NTFS) it
    /// tells of the mount's. Always false on Windows, whose folders have access lists.
    bool open_to_others(const Folder& like) const;

    FolderIdentity identity() const;
    /// The kind of the file system that holds the folder (also through FUSE).
    FileSystemKind file_system_kind() const;
    /// True on a file system that holds no files of the user (/proc, /sys, /dev...).
    bool on_pseudo_file_system() const;
    /// True when the disk takes names as Windows does (FAT, exFAT, NTFS; every disk on
    /// Windows): names differing only in letter case are one name there, and Windows'
    /// reserved names and characters are refused or unreadable.
    bool keeps_windows_names() const;

    /// Information of entry `name`; `follow` looks through a link to what it names.
    /// A missing entry gives std::errc::no_such_file_or_directory.
    std::error_code info(const std::string& name, bool follow, FileInfo& out) const;
    /// Where link `name` of this folder leads, when a copy of the folder `root` may read
    /// through it. On Linux only a link the process's own user made, naming a file below
    /// `root` through no other link: another user's link would hand them what only the
    /// process may read (std::errc::too_many_symbolic_link_levels, as for a link leading
    /// elsewhere); a link to nothing gives std::errc::no_such_file_or_directory. On
    /// Windows, where links to files are made by administrators, it leads where the
    /// system resolves it. What it names may be anything: look at it before reading it.
    std::optional<LinkedFile> linked_file(const std::string& name, const FolderIdentity& root,
                                          std::error_code& error) const;

    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();

private:
#ifdef _WIN32
    explicit Folder(std::wstring path) : path_(std::move(path)) {}
    std::wstring path_;  // long-path form, ending without a separator
#else
    explicit Folder(int fd) : fd_(fd) {}
    UniqueFd fd_;
#endif
    friend class FolderReader;
    friend std::error_code stage_copy(const Folder&, const std::string&, const Folder&, const std::string&, bool,
                                      StagedCopy&, const std::function<FileTimes(const FileTimes&)>&);
    friend std::error_code make_durable(const Folder&, std::vector<StagedCopy*>&);
    friend std::error_code put_in_place(const Folder&, StagedCopy&, const std::string&);
    friend std::error_code move_aside(const Folder&, const std::string&, const Folder&);
    friend void discard(const Folder&, StagedCopy&);
    friend std::error_code same_content(const Folder&, const std::string&, const Folder&, const std::string&,
                                        bool&);
    friend std::error_code make_current(const Folder&, StagedCopy&);
};

/// Reads `from`/`name` and `to`/`target`, never through a link (the link of either
/// gives std::errc::too_many_symbolic_link_levels): `same` tells that they hold the same
/// bytes and that the first was not written to while it was read.
std::error_code same_content(const Folder& from, const std::string& name, const Folder& to,
                             const std::string& target, bool& same);

/// A file that a link names: its folder, and its name there.
struct LinkedFile {
    Folder folder;
    std::string name;
};

/// Reads one folder's entries in listing order, a batch at a time, so that a folder of
/// any size costs the same memory. Needs the folder to stay open while it reads.
class FolderReader {
public:
    explicit FolderReader(const Folder& folder);
    /// Replaces `batch` with the next entries; false at the end, or when the listing
    /// cannot be read (then `failed()` is true).
    bool next(Listing& batch);
    bool failed() const { return failed_; }

    FolderReader(FolderReader&& other) noexcept;
    FolderReader& operator=(FolderReader&& other) noexcept;
    ~FolderReader();

private:
    struct State;
    std::unique_ptr<State> state_;
    bool failed_ = false;
};

}  // namespace platform
