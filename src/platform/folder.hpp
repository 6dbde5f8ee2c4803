#pragma once
// Open folders and the file operations of a backup, relative to those folders.
// A walk holds one handle per level instead of building full paths, so each
// file costs one look-up per side and no path is ever too long to copy.

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};

/// A folder's entries in listing order: folders (links to folders among them) and everything else.
struct Listing {
    std::vector<std::string> folders;
    std::vector<std::string> files;
};

/// An open folder. Moves, never copies; closes itself.
class Folder {
public:
    /// Opens an existing folder, following a link; nothing when missing or not openable.
    static std::optional<Folder> open(const std::string& path);
    /// Creates the folder with any missing parents and opens it; throws std::system_error.
    static Folder create(const std::string& path);

    /// Opens the subfolder `name`, never through a link; nothing on failure.
    std::optional<Folder> open_sub(const std::string& name) const;
    /// Creates the subfolder `name` when missing and opens it; throws std::system_error.
    Folder create_sub(const std::string& name) const;

    /// Reads the folder's listing; nothing when it cannot be read.
    std::optional<Listing> list() const;
    FolderIdentity identity() const;
    /// True when the file system keeps modification times in 2-second steps (FAT).
    bool two_second_times() const;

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
    int fd_ = -1;
#endif
    friend std::error_code copy_file(const Folder&, const std::string&, const Folder&,
                                     const std::string&, const std::string&, std::uint64_t&);
};

/// Copies the content of `from`/`name` into `to`/`target`, then its access and
/// modification times and its read-only state. With a non-empty `temp`, the content is
/// written to `to`/`temp` first and renamed over `target` once complete, so an existing
/// copy is only ever replaced by a whole one. A source that is not a regular file is
/// refused before anything is read. `size` receives the source's size as it stood
/// before reading.
std::error_code copy_file(const Folder& from, const std::string& name, const Folder& to,
                          const std::string& target, const std::string& temp, std::uint64_t& size);

}  // namespace platform
