#pragma once
// Open folders and the file operations of a backup, relative to those folders.
// A walk holds one handle per level instead of building full paths, so each
// file costs one look-up per side and no path is ever too long to copy.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#ifndef _WIN32
#include "platform/unique_fd_posix.hpp"
#endif

namespace platform {

/// A moment at full precision: whole seconds since 1970 and the nanoseconds after them.
struct FileTime {
    std::int64_t sec = 0;
    std::int64_t nsec = 0;
};

/// What a copy needs to know of a file.
struct FileInfo {
    bool regular = false;  ///< a regular file (links followed where asked)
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

struct StagedCopy;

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
    /// Removes the subfolder `name` when it is empty, never one that holds anything.
    std::error_code remove_empty_folder(const std::string& name) const;

    FolderIdentity identity() const;
    /// True when the file system keeps modification times in 2-second steps, rounded
    /// down (FAT and exFAT, also through FUSE).
    bool two_second_times() const;
    /// True on a file system that holds no files of the user (/proc, /sys, /dev...).
    bool on_pseudo_file_system() const;
    /// True when the disk takes names as Windows does (FAT, exFAT, NTFS; every disk on
    /// Windows): names differing only in letter case are one name there, and Windows'
    /// reserved names and characters are refused or unreadable.
    bool keeps_windows_names() const;

    /// Information of entry `name`; `follow` looks through a link to what it names.
    /// A missing entry gives std::errc::no_such_file_or_directory.
    std::error_code info(const std::string& name, bool follow, FileInfo& out) const;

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
    friend std::error_code stage_copy(const Folder&, const std::string&, const Folder&,
                                      const std::string&, bool, StagedCopy&);
    friend std::error_code make_durable(const Folder&, std::vector<StagedCopy*>&);
    friend std::error_code put_in_place(const Folder&, StagedCopy&, const std::string&);
    friend std::error_code move_aside(const Folder&, const std::string&, const Folder&);
    friend void discard(const Folder&, StagedCopy&);
    friend std::error_code make_current(const Folder&, StagedCopy&);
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

/// True when a target folder that could not be created means that nothing can be
/// written to the destination at all (a read-only or vanished disk), rather than that
/// something stands in the way of this one folder.
bool ends_the_copy(const std::error_code& error);

/// The portable condition of a file error, with the ways a disk goes missing or fills
/// up that the standard library leaves as bare system numbers counted as "no such
/// device" and "no space on device", a file too large for the disk as "file too large",
/// and a file that another program holds open as "device or resource busy".
std::error_condition file_error_condition(const std::error_code& error);

/// A file's new content, whole in the folder of its copy (under a temporary name, or as a
/// file without a name yet), until the disk holds it and it takes its place.
struct StagedCopy {
    std::string temp;             ///< the temporary's name; empty when unnamed, placed or discarded
    std::uint64_t size = 0;       ///< the source's size as it stood before reading
    bool source_changed = false;  ///< the source was written to while it was read
    /// Kept open until placed: on Windows to flush it, on Linux to name a file made
    /// without one (then `temp` is empty), which saves naming it twice.
    std::shared_ptr<void> file;
};

/// Copies the content of `from`/`name` to a new temporary beside `target` in `to` (a
/// name no file had, never a file of the user), with the source's access and
/// modification times and its permissions (less the creation mask; the owner may write
/// the copy exactly when the source). Holes of a sparse source stay holes. A source
/// that is not a regular file is refused before anything is read. When the source was
/// written to while it was read, `out.source_changed` is set and the copy gets a time
/// older than any source's instead of the source's, so it never passes for unchanged.
/// With `replace` (a copy is there), std::errc::file_exists tells that nothing was
/// written because `to`/`target` is the very file being read.
std::error_code stage_copy(const Folder& from, const std::string& name, const Folder& to,
                           const std::string& target, bool replace, StagedCopy& out);

/// Gives the staged copy in `to` the present time as its modification time: a file put
/// back by hand is a new change, which the next backup copies.
std::error_code make_current(const Folder& to, StagedCopy& copy);

/// How many staged copies, with the folders they wait in, the process may keep open until
/// they are placed: a share of its handles, so a walk never runs out of them. Asked once
/// as a walk begins.
std::size_t staging_handles();

/// Waits until the disk that holds `folder` has everything written to it so far, the
/// content of `copies` (staged on that disk) included; one call for many copies.
std::error_code make_durable(const Folder& folder, std::vector<StagedCopy*>& copies);

/// Gives the staged copy the name `target` in `to`, only when no file has that name (else
/// std::errc::file_exists, and the temporary stays for `discard`).
std::error_code put_in_place(const Folder& to, StagedCopy& copy, const std::string& target);

/// Moves file `name` of `from` into `into`, a folder on the same disk, under the same
/// name (a read-only one too), never over a file there (std::errc::file_exists).
std::error_code move_aside(const Folder& from, const std::string& name, const Folder& into);

/// Removes a staged copy's temporary; nothing when it was placed.
void discard(const Folder& to, StagedCopy& copy);

}  // namespace platform
