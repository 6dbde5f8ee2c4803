/*
 * Works on folders through open descriptors: names are looked up relative to a folder's
 * descriptor, so a walk goes down by opening each subfolder from its parent. Only the top folder,
 * opened by path, may be reached through a link. linked_file reads a link's text, opens its
 * folders one by one and then checks that the place reached lies below the root. FolderReader
 * borrows its Folder's descriptor and moves that descriptor's read position, so the Folder must
 * stay open and two readers of one Folder would disturb each other.
 */
#include "platform/folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string_view>

#include "platform/copy_modes_linux.hpp"
#include "platform/folder_linux.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {
namespace {

// O_DIRECTORY makes the open fail on anything but a folder, and O_CLOEXEC keeps the descriptor
// from programs the process starts.
constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Uses the type the listing already gave, so that plain files and folders cost no further look-up;
// only links and entries of unknown type are looked at.
bool is_folder_entry(int dir, const char* name, unsigned char type)
{
    struct stat st{};
    switch (type) {
    case DT_DIR:
        return true;
    case DT_LNK:  // a link to a folder is listed with the folders, and never entered
        // Flag 0 follows the link. One that leads nowhere fails here and is listed with the files.
        return fstatat(dir, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    case DT_UNKNOWN:
        if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        // Recurses once at most, as the DT_LNK case calls nothing further.
        if (S_ISLNK(st.st_mode))
            return is_folder_entry(dir, name, DT_LNK);
        return S_ISDIR(st.st_mode);
    default:
        return false;
    }
}

// Makes folder `name` in `dir` private first and gives it its mode once it is there;
// false with errno set when it could not be made (EEXIST: it is there already).
bool make_folder(int dir, const char* name, mode_t mode)
{
    if (mkdirat(dir, name, 0700) != 0)
        return false;
    // Unlike mkdirat, fchmod is not narrowed by the process's creation mask, so the folder gets
    // exactly `mode`.
    if (const UniqueFd fd(openat(dir, name, FOLDER_FLAGS | O_NOFOLLOW)); fd)
        fchmod(fd.get(), mode);
    return true;
}

bool is_link(int dir, const std::string& name)
{
    struct stat st{};
    return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// O_PATH gives a place to look names up from without needing permission to read the folder.
constexpr int PLACE_FLAGS = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::error_code not_followed()
{
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

// The text of link `name` of `dir`, when the process's own user made it: the link is
// held open while it is looked at, so it is the one read even should it be swapped.
std::error_code own_link_text(int dir, const std::string& name, std::string& text)
{
    // O_PATH with O_NOFOLLOW opens the link itself; a plain open with O_NOFOLLOW would fail on it.
    const UniqueFd link(openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st{};
    if (!link || fstat(link.get(), &st) != 0)
        return last_error();
    if (!S_ISLNK(st.st_mode))  // no longer a link: it is looked at again next run
        return std::make_error_code(std::errc::no_such_file_or_directory);
    if (st.st_uid != geteuid())
        return not_followed();
    text.resize(PATH_MAX);
    // The empty name makes readlinkat read the very link that the descriptor holds.
    const ssize_t n = readlinkat(link.get(), "", text.data(), text.size());
    if (n < 0)
        return last_error();
    // readlinkat cuts a long text without an error, so a full buffer may hold only a part and is
    // refused.
    if (static_cast<size_t>(n) >= text.size())
        return std::make_error_code(std::errc::filename_too_long);
    text.resize(static_cast<size_t>(n));
    return {};
}

// Opens the folders of `path` one by one from `at`, never through a link.
std::error_code open_place(UniqueFd& at, std::string_view path)
{
    // For "a//b/./c" this opens a, b and c, skipping the empty part and the dot. A ".." is opened
    // like any other part, so the place reached may lie anywhere and the caller has to check it.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string part(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        UniqueFd next(openat(at.get(), part.c_str(), PLACE_FLAGS));
        // The open may report a link merely as not a folder, so the entry is looked at to give the
        // error that callers expect for links.
        if (!next)
            return is_link(at.get(), part) ? not_followed() : last_error();
        at = std::move(next);
    }
    return {};
}

// True when `fd`'s folder is `root` or lies below it: its parents are looked at up to
// the top of the file system.
bool below(const UniqueFd& fd, const FolderIdentity& root)
{
    // Climbs with a second descriptor, so `fd` stays where it is. From /home/a/b with root
    // /home/a, the first round sees b and the second finds a.
    UniqueFd at(openat(fd.get(), ".", PLACE_FLAGS));
    for (struct stat st{}; at && fstat(at.get(), &st) == 0;) {
        if (FolderIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)} == root)
            return true;
        UniqueFd up(openat(at.get(), "..", PLACE_FLAGS));
        struct stat parent{};
        // At the top ".." is the folder itself, which ends the climb. A parent that cannot be
        // looked at counts as not below.
        if (!up || fstat(up.get(), &parent) != 0 || (parent.st_dev == st.st_dev && parent.st_ino == st.st_ino))
            return false;
        at = std::move(up);
    }
    return false;
}

}  // namespace

std::optional<Folder> Folder::open(const std::string& path, std::error_code* error)
{
    allow_deep_walks();
    reread_creation_mask();
    int fd = ::open(path.c_str(), FOLDER_FLAGS);
    if (fd < 0) {
        if (error)
            *error = last_error();
        return std::nullopt;
    }
    return Folder(fd);
}

Folder Folder::create(const std::string& path, const Folder& like)
{
    allow_deep_walks();
    reread_creation_mask();
    const std::filesystem::path full = fs_path(path);
    if (full.has_parent_path())
        std::filesystem::create_directories(full.parent_path());
    // A folder that is there already is no error and keeps its mode.
    if (!make_folder(AT_FDCWD, path.c_str(), folder_mode_for(like.fd_.get())) && errno != EEXIST)
        throw std::system_error(last_error(), path);
    int fd = ::open(path.c_str(), FOLDER_FLAGS);
    if (fd < 0)
        throw std::system_error(last_error(), path);
    return Folder(fd);
}

std::optional<Folder> Folder::open_sub(const std::string& name, std::error_code* error) const
{
    int fd = openat(fd_.get(), name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
    if (fd < 0) {
        // Kept before is_link runs, as its own look-up may overwrite errno.
        const std::error_code cause = last_error();
        if (error)
            *error = is_link(fd_.get(), name) ? std::make_error_code(std::errc::too_many_symbolic_link_levels)
                                              : cause;
        return std::nullopt;
    }
    return Folder(fd);
}

std::error_code Folder::remove_file(const std::string& name) const
{
    // Without AT_REMOVEDIR unlinkat refuses folders; of a link it removes the link, not what it
    // names.
    return unlinkat(fd_.get(), name.c_str(), 0) == 0 ? std::error_code{} : last_error();
}

std::error_code Folder::set_times(const std::string& name, const FileTimes& times) const
{
    // Both times, as FUSE drivers may not know to leave one as it is.
    const timespec given[2] = {timespec_of(times.accessed), timespec_of(times.modified)};
    return utimensat(fd_.get(), name.c_str(), given, AT_SYMLINK_NOFOLLOW) == 0 ? std::error_code{} : last_error();
}

std::error_code Folder::remove_empty_folder(const std::string& name) const
{
    return unlinkat(fd_.get(), name.c_str(), AT_REMOVEDIR) == 0 ? std::error_code{} : last_error();
}

Folder Folder::create_sub(const std::string& name, const Folder& like, bool* made) const
{
    if (made)
        *made = false;
    // On a later run the folder is nearly always there already: try that first.
    int fd = openat(fd_.get(), name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
        const bool created = make_folder(fd_.get(), name.c_str(), folder_mode_for(like.fd_.get()));
        // EEXIST here means that something else made the entry since the first open. It is opened
        // like any other, and `made` stays false.
        if (!created && errno != EEXIST)
            throw std::system_error(last_error(), name);
        if (made)
            *made = created;
        fd = openat(fd_.get(), name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
    }
    if (fd < 0)
        throw std::system_error(last_error(), name);
    return Folder(fd);
}

bool Folder::open_to_others(const Folder& like) const
{
    struct stat mine{}, source{};
    if (fstat(fd_.get(), &mine) != 0 || fstat(like.fd_.get(), &source) != 0)
        return false;
    const bool trusted_owner = mine.st_uid == geteuid() || mine.st_uid == 0 || mine.st_uid == source.st_uid;
    // Keeps the write bits of group and others that this folder has and `like` lacks: 0775 against
    // 0755 leaves 0020, so true; 0775 against 0775 leaves nothing.
    return !trusted_owner || (mine.st_mode & ~source.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

FolderIdentity Folder::identity() const
{
    struct stat st{};
    if (fstat(fd_.get(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::error_code Folder::info(const std::string& name, bool follow, FileInfo& out) const
{
    struct stat st{};
    // On failure `out` is left untouched.
    if (fstatat(fd_.get(), name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return last_error();
    out.regular = S_ISREG(st.st_mode);
    out.link = S_ISLNK(st.st_mode);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.modified = file_time(st.st_mtim);
    out.accessed = file_time(st.st_atim);
    out.read_only = (st.st_mode & S_IWUSR) == 0;
    return {};
}

std::optional<LinkedFile> Folder::linked_file(const std::string& name, const FolderIdentity& root,
                                             std::error_code& error) const
{
    std::string text;
    if ((error = own_link_text(fd_.get(), name, text)))
        return std::nullopt;
    // "../x/a.txt" splits into the folder "../x" and the leaf "a.txt"; a text without a slash
    // names a file in this very folder.
    const size_t slash = text.rfind('/');
    std::string leaf = slash == std::string::npos ? text : text.substr(slash + 1);
    if (leaf.empty() || leaf == "." || leaf == "..") {  // names a folder, which is never entered
        error = not_followed();
        return std::nullopt;
    }
    // The leaf is not empty, so neither is the text and front() is valid. For an absolute path,
    // open_place skips the empty part before the first slash.
    UniqueFd place(text.front() == '/' ? ::open("/", PLACE_FLAGS) : openat(fd_.get(), ".", PLACE_FLAGS));
    if (!place) {
        error = last_error();
        return std::nullopt;
    }
    if (slash != std::string::npos && (error = open_place(place, std::string_view(text).substr(0, slash))))
        return std::nullopt;
    // Checked on the folder actually opened, not on the text, so ".." parts and absolute paths are
    // judged by where they end.
    if (!below(place, root)) {
        error = not_followed();
        return std::nullopt;
    }
    // The folder returned takes over the O_PATH descriptor: names can be looked up from it, but
    // its entries cannot be listed.
    return LinkedFile{Folder(place.release()), std::move(leaf)};
}

Folder::Folder(Folder&& other) noexcept = default;
Folder& Folder::operator=(Folder&& other) noexcept = default;
Folder::~Folder() = default;

struct FolderReader::State {
    // Borrowed from the Folder, never closed here.
    int fd;
    bool started = false;
};

FolderReader::FolderReader(const Folder& folder) : state_(new State{folder.fd_.get()}) {}
// Defined here because unique_ptr needs the complete State to delete it.
FolderReader::FolderReader(FolderReader&& other) noexcept = default;
FolderReader& FolderReader::operator=(FolderReader&& other) noexcept = default;
FolderReader::~FolderReader() = default;

bool FolderReader::next(Listing& batch)
{
    batch.folders.clear();
    batch.files.clear();
    if (!state_ || failed_)
        return false;
    // getdents64 on the folder's own handle: no second handle and no stream to set up.
    if (!state_->started && lseek(state_->fd, 0, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    // Only the first call rewinds, since an earlier reader may have left the position at the end;
    // later calls go on from the last batch.
    state_->started = true;
    // Entries are read in place as dirent64, whose 8-byte fields need this alignment.
    alignas(8) char buffer[32768];
    // A read may give nothing but "." and "..". Reading on then ensures that true comes with at
    // least one entry.
    while (batch.folders.empty() && batch.files.empty()) {
        const ssize_t n = getdents64(state_->fd, buffer, sizeof buffer);
        if (n <= 0) {
            // Zero is the end of the listing, a negative count a failure.
            failed_ = n < 0;
            return false;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            // Records differ in length, so each tells where the next begins. Stepping on before
            // the names are tested keeps the `continue` below from looping forever.
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            auto& names = is_folder_entry(state_->fd, entry->d_name, entry->d_type) ? batch.folders : batch.files;
            names.emplace_back(name);
        }
    }
    return true;
}

}  // namespace platform
