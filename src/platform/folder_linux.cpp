#include "platform/folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/text/mount_table.hpp"
#include "platform/text/temp_name.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {
namespace {

// statfs's f_type for exFAT and for any FUSE file system (whose kind the mount table tells).
constexpr long EXFAT_MAGIC = 0x2011BAB0;
constexpr long FUSE_MAGIC = 0x65735546;
constexpr long NTFS_MAGIC = 0x5346544E;  // the kernel's ntfs3 (and old ntfs) driver

std::error_code last_error()
{
    return {errno, std::generic_category()};
}

// A walk holds two folder handles per level; the usual soft limit of 1,024 would
// cut off deep trees that the hard limit allows.
void allow_deep_walks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
            limit.rlim_cur = limit.rlim_max;
            setrlimit(RLIMIT_NOFILE, &limit);
        }
    });
}

constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

FileTime file_time(const timespec& t)
{
    return {static_cast<std::int64_t>(t.tv_sec), static_cast<std::int64_t>(t.tv_nsec)};
}

bool is_folder_entry(int dir, const char* name, unsigned char type)
{
    struct stat st{};
    switch (type) {
    case DT_DIR:
        return true;
    case DT_LNK:  // a link to a folder is listed with the folders, and never entered
        return fstatat(dir, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    case DT_UNKNOWN:
        if (fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISLNK(st.st_mode))
            return is_folder_entry(dir, name, DT_LNK);
        return S_ISDIR(st.st_mode);
    default:
        return false;
    }
}

// Copies `length` bytes at `offset` to the same place in `out`; `got` tells how many
// there were (fewer when the source shrank meanwhile).
std::error_code copy_range(int in, int out, off_t offset, off_t length, off_t& got)
{
    got = 0;
    while (got < length) {
        loff_t from = offset + got, to = from;
        ssize_t n = copy_file_range(in, &from, out, &to, static_cast<size_t>(length - got), 0);
        if (n > 0) {
            got += n;
            continue;
        }
        if (n == 0)
            return {};
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EPERM)
            break;  // not offered between these two files: copy through a buffer
        return last_error();
    }
    std::vector<char> buffer;
    while (got < length) {
        buffer.resize(size_t{1} << 20);
        ssize_t n = pread(in, buffer.data(), static_cast<size_t>(std::min<off_t>(length - got, static_cast<off_t>(buffer.size()))),
                          offset + got);
        if (n == 0)
            return {};
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return last_error();
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t put = pwrite(out, buffer.data() + done, static_cast<size_t>(n - done), offset + got + done);
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return last_error();
            }
            done += put;
        }
        got += n;
    }
    return {};
}

// Copies the `size` bytes the source had when it was looked at; of a `sparse` one, its
// data regions only, so its holes stay holes. A file that grows meanwhile gives a copy of
// its old length, one that shrinks a shorter copy: either way the source is seen to have
// changed once it is read, and the copy is not taken for complete.
std::error_code copy_content(int in, int out, off_t size, bool sparse)
{
    off_t end = size;
    off_t written_to = 0;  // where the last data written ends
    for (off_t at = 0; at < end;) {
        off_t data = sparse ? lseek(in, at, SEEK_DATA) : at;
        if (data < 0 && errno == ENXIO)
            break;  // only a hole from here on
        off_t hole = end;
        if (data < 0) {
            data = at;  // no way to ask for holes here: all of it is data
        } else if (sparse) {
            hole = lseek(in, data, SEEK_HOLE);
            if (hole < 0 || hole > end)
                hole = end;
        }
        if (data >= end)
            break;
        off_t got = 0;
        if (auto ec = copy_range(in, out, data, hole - data, got))
            return ec;
        written_to = data + got;
        if (got < hole - data) {
            end = data + got;
            break;
        }
        at = hole;
    }
    // The length, with any hole at the end; only where the data did not reach it, as some
    // disks (fusefat) refuse to change a length.
    if (written_to == end)
        return {};
    if (ftruncate(out, end) != 0)
        return last_error();
    return {};
}

// The process's file-creation mask, read without changing it (a thread-safe look).
mode_t read_creation_mask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

// Read again whenever a folder is opened or made by its path, as every run begins, so each
// run sees the mask of its own time.
std::atomic<mode_t> current_creation_mask = read_creation_mask();

mode_t creation_mask()
{
    return current_creation_mask.load(std::memory_order_relaxed);
}

// The source's permission bits less the mask, as cp gives them; the owner may write the
// copy exactly when the source (the read-only rule), whatever the mask says.
mode_t file_mode_for(mode_t source)
{
    const mode_t mode = source & 0777 & ~creation_mask();
    return (source & S_IWUSR) ? (mode | S_IWUSR) : (mode & ~mode_t{0222});
}

// A folder of the copy keeps its source's bits less the mask, but its owner always has
// full access, so later runs can still add to it.
mode_t folder_mode_for(int source_folder)
{
    struct stat st{};
    const mode_t source = fstat(source_folder, &st) == 0 ? st.st_mode : 0700;
    return (source & 0777 & ~creation_mask()) | S_IRWXU;
}

// Makes folder `name` in `dir` private first and gives it its mode once it is there;
// false with errno set when it could not be made (EEXIST: it is there already).
bool make_folder(int dir, const char* name, mode_t mode)
{
    if (mkdirat(dir, name, 0700) != 0)
        return false;
    if (const UniqueFd fd(openat(dir, name, FOLDER_FLAGS | O_NOFOLLOW)); fd)
        fchmod(fd.get(), mode);
    return true;
}

// Copied in full: before a run, a time no source has, so a copy that may mix old and new
// content is never taken for unchanged (FAT and exFAT keep nothing older than 1980).
constexpr time_t OLDER_THAN_ANY_SOURCE = 315532800;

// The source moved while it was read: its size, content time or change time differ.
bool changed_since(int in, const struct stat& before)
{
    struct stat now{};
    if (fstat(in, &now) != 0)
        return true;
    return now.st_size != before.st_size || now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
           now.st_mtim.tv_nsec != before.st_mtim.tv_nsec || now.st_ctim.tv_sec != before.st_ctim.tv_sec ||
           now.st_ctim.tv_nsec != before.st_ctim.tv_nsec;
}

// `mode_given`: the copy was made with its permissions already.
std::error_code write_copy(int in, const struct stat& source, int out, bool mode_given, bool& source_changed)
{
    // Fewer blocks than the length needs: holes worth keeping (a disk image, a database).
    const bool sparse = source.st_blocks * 512 < source.st_size;
    if (auto ec = copy_content(in, out, source.st_size, sparse))
        return ec;
    // A disk that keeps no permissions (fusefat) says so: the copy keeps what it has.
    if (!mode_given && fchmod(out, file_mode_for(source.st_mode)) != 0 && errno != ENOSYS && errno != EOPNOTSUPP)
        return last_error();
    source_changed = changed_since(in, source);
    const timespec old{OLDER_THAN_ANY_SOURCE, 0};
    const timespec times[2] = {source.st_atim, source_changed ? old : source.st_mtim};
    if (futimens(out, times) != 0)
        return last_error();
    return {};
}

bool is_link(int dir, const std::string& name)
{
    struct stat st{};
    return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// The device and inode of `dir`/`name` are those of `source`: the copy is the file itself.
bool is_same_file(int dir, const std::string& name, const struct stat& source)
{
    struct stat st{};
    return fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == source.st_dev &&
           st.st_ino == source.st_ino;
}

// Gives the unnamed file `fd` the name `name` in `dir`; EEXIST when a file has it.
int link_unnamed(int fd, int dir, const std::string& name)
{
    if (linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    // Without the right to link by handle, the same through the process's view of it.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// The first temporary name for `target` that `claim` gets (it returns 0 or an errno):
// a name some file already has is never taken.
std::error_code claim_temp_name(const std::string& target, const std::function<int(const std::string&)>& claim,
                                std::string& chosen)
{
    constexpr unsigned ATTEMPTS = 100;
    for (unsigned attempt = 0; attempt < ATTEMPTS; ++attempt) {
        const std::string name = temp_name_for(target, attempt);
        const int error = claim(name);
        if (error == 0) {
            chosen = name;
            return {};
        }
        if (error != EEXIST)
            return {error, std::generic_category()};
    }
    // Not "exists": that would pass for a copy made meanwhile. The next run clears them.
    return std::make_error_code(std::errc::resource_unavailable_try_again);
}

// Where the new content is written: an unnamed file when the file system offers one,
// so nothing is left behind should the run be cut off while writing, named once whole.
struct Output {
    UniqueFd fd;
    std::string name;  // empty while unnamed
};

// A temporary waits for the next flush under its name: never one that a file of the
// source folder has, whose copy would otherwise meet it there.
bool in_source(int source_dir, const std::string& name)
{
    struct stat st{};
    return fstatat(source_dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// An unnamed file is made with `mode` at once, as nobody can open it while it is written;
// a named one stays private until it is whole.
std::error_code open_output(int source_dir, int dir, const std::string& target, mode_t mode, Output& out)
{
    out.fd = UniqueFd(openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (out.fd)
        return {};
    constexpr int NEW_FILE = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    return claim_temp_name(target, [&](const std::string& name) {
        if (in_source(source_dir, name))
            return EEXIST;
        out.fd = UniqueFd(openat(dir, name.c_str(), NEW_FILE, 0600));
        return out.fd ? 0 : errno;
    }, out.name);
}

std::error_code name_output(int source_dir, int dir, const std::string& target, Output& out)
{
    if (!out.name.empty())
        return {};
    return claim_temp_name(target, [&](const std::string& name) {
        return in_source(source_dir, name) ? EEXIST : link_unnamed(out.fd.get(), dir, name);
    }, out.name);
}

// A FUSE file system on a disk of its own: in practice ntfs-3g or exfat-fuse, Windows'
// disks, which the mount table names alike.
constexpr const char* FUSE_BLOCK_DEVICE = "fuseblk";

// True when the folder `fd` keeps its modification time in 2-second steps: an odd second
// set on it reads back even. Its own time is put back.
bool keeps_even_seconds(int fd)
{
    struct stat before{};
    if (fstat(fd, &before) != 0)
        return false;
    const timespec odd[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec | 1, 0}};
    struct stat after{};
    if (futimens(fd, odd) != 0 || fstat(fd, &after) != 0)
        return false;
    const timespec back[2] = {{0, UTIME_OMIT}, before.st_mtim};
    futimens(fd, back);
    return after.st_mtim.tv_sec != odd[1].tv_sec;
}

// Files without a name kept open until they are placed, by every walk of the process, and
// how many may be, as staging_handles() last found at the start of a walk.
std::atomic<long> kept_unnamed = 0;
std::atomic<long> unnamed_limit = 0;

std::shared_ptr<void> keep_open(UniqueFd fd)
{
    ++kept_unnamed;
    return std::shared_ptr<void>(new int(fd.release()), [](void* held) {
        const int* fd = static_cast<int*>(held);
        close(*fd);
        delete fd;
        --kept_unnamed;
    });
}

// The type the mount table gives the file system of `fd` ("" when unknown).
std::string mount_type_of(int fd)
{
    struct stat st{};
    if (fstat(fd, &st) != 0)
        return {};
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return mount_type(table, major(st.st_dev), minor(st.st_dev));
}

}  // namespace

std::optional<Folder> Folder::open(const std::string& path, std::error_code* error)
{
    allow_deep_walks();
    current_creation_mask = read_creation_mask();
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
    current_creation_mask = read_creation_mask();
    const std::filesystem::path full = fs_path(path);
    if (full.has_parent_path())
        std::filesystem::create_directories(full.parent_path());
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
    return unlinkat(fd_.get(), name.c_str(), 0) == 0 ? std::error_code{} : last_error();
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

FolderIdentity Folder::identity() const
{
    struct stat st{};
    if (fstat(fd_.get(), &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool Folder::two_second_times() const
{
    struct statfs fs{};
    if (fstatfs(fd_.get(), &fs) != 0)
        return false;
    if (fs.f_type == MSDOS_SUPER_MAGIC || fs.f_type == EXFAT_MAGIC)
        return true;
    if (fs.f_type != FUSE_MAGIC)
        return false;
    const std::string type = mount_type_of(fd_.get());
    return is_fat_type(type) || (type == FUSE_BLOCK_DEVICE && keeps_even_seconds(fd_.get()));
}

bool Folder::keeps_windows_names() const
{
    struct statfs fs{};
    if (fstatfs(fd_.get(), &fs) != 0)
        return false;
    if (fs.f_type == MSDOS_SUPER_MAGIC || fs.f_type == EXFAT_MAGIC || fs.f_type == NTFS_MAGIC)
        return true;
    if (fs.f_type != FUSE_MAGIC)
        return false;
    const std::string type = mount_type_of(fd_.get());
    return is_fat_type(type) || type.find("ntfs") != std::string::npos || type == FUSE_BLOCK_DEVICE;
}

bool Folder::on_pseudo_file_system() const
{
    return is_pseudo_type(mount_type_of(fd_.get()));
}

std::error_code Folder::info(const std::string& name, bool follow, FileInfo& out) const
{
    struct stat st{};
    if (fstatat(fd_.get(), name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return last_error();
    out.regular = S_ISREG(st.st_mode);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.modified = file_time(st.st_mtim);
    out.accessed = file_time(st.st_atim);
    out.read_only = (st.st_mode & S_IWUSR) == 0;
    return {};
}

Folder::Folder(Folder&& other) noexcept = default;
Folder& Folder::operator=(Folder&& other) noexcept = default;
Folder::~Folder() = default;

struct FolderReader::State {
    int fd;
    bool started = false;
};

FolderReader::FolderReader(const Folder& folder) : state_(new State{folder.fd_.get()}) {}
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
    state_->started = true;
    alignas(8) char buffer[32768];
    while (batch.folders.empty() && batch.files.empty()) {
        const ssize_t n = getdents64(state_->fd, buffer, sizeof buffer);
        if (n <= 0) {
            failed_ = n < 0;
            return false;
        }
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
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

bool ends_the_copy(const std::error_code& error)
{
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return false;
    switch (error.value()) {
    case EROFS:
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOTCONN:
    case ESTALE:
    case ENOMEDIUM:
        return true;
    default:
        return false;
    }
}

std::error_condition file_error_condition(const std::error_code& error)
{
    return error.default_error_condition();
}

std::error_code stage_copy(const Folder& from, const std::string& name, const Folder& to,
                           const std::string& target, bool replace, StagedCopy& out)
{
    // O_NONBLOCK: should the entry have become a FIFO since it was listed, opening it
    // must not wait for a writer that never comes.
    UniqueFd in(openat(from.fd_.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in)
        return last_error();
    struct stat source{};
    if (fstat(in.get(), &source) != 0)
        return last_error();
    if (!S_ISREG(source.st_mode))
        return std::make_error_code(std::errc::operation_not_supported);
    out.size = static_cast<std::uint64_t>(source.st_size);
    if (replace && is_same_file(to.fd_.get(), target, source))
        return std::make_error_code(std::errc::file_exists);

    Output output;
    const mode_t mode = file_mode_for(source.st_mode);
    std::error_code ec = open_output(from.fd_.get(), to.fd_.get(), target, mode, output);
    // The creation mask may take the owner's right to write, which the copy keeps.
    const bool mode_given = output.name.empty() && (mode & ~creation_mask()) == mode;
    if (!ec)
        ec = write_copy(in.get(), source, output.fd.get(), mode_given, out.source_changed);
    if (!ec && output.name.empty() && kept_unnamed < unnamed_limit) {
        out.file = keep_open(std::move(output.fd));
        return {};
    }
    if (!ec)
        ec = name_output(from.fd_.get(), to.fd_.get(), target, output);
    if (output.fd && output.fd.close() != 0 && !ec)
        ec = last_error();
    if (ec && !output.name.empty())
        unlinkat(to.fd_.get(), output.name.c_str(), 0);  // made by this call, never a file of the user
    if (!ec)
        out.temp = output.name;
    return ec;
}

std::size_t staging_handles()
{
    allow_deep_walks();
    rlimit limit{};
    const long budget = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<long>(limit.rlim_cur / 4) : 0;
    unnamed_limit = budget;
    return static_cast<std::size_t>(budget);
}

std::error_code make_durable(const Folder& folder, std::vector<StagedCopy*>&)
{
    // One flush of the whole disk costs about what one file's does, and a pulled USB
    // disk loses what the system still held for it.
    return syncfs(folder.fd_.get()) == 0 ? std::error_code{} : last_error();
}

namespace {

// Renames `name` of `from_dir` to `new_name` of `to_dir` unless a file has that name.
std::error_code rename_without_replacing(int from_dir, const std::string& name, int to_dir, const std::string& new_name)
{
    if (renameat2(from_dir, name.c_str(), to_dir, new_name.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST)
        return std::make_error_code(std::errc::file_exists);
    if (errno != EINVAL && errno != ENOSYS)
        return last_error();
    // FUSE and older file systems know no such rename: look, then rename.
    struct stat st{};
    if (fstatat(to_dir, new_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return std::make_error_code(std::errc::file_exists);
    return renameat(from_dir, name.c_str(), to_dir, new_name.c_str()) == 0 ? std::error_code{} : last_error();
}

}  // namespace

std::error_code put_in_place(const Folder& to, StagedCopy& copy, const std::string& target)
{
    const int dir = to.fd_.get();
    if (copy.file) {  // a file without a name takes its name at once
        const int error = link_unnamed(*static_cast<int*>(copy.file.get()), dir, target);
        if (error == EEXIST)
            return std::make_error_code(std::errc::file_exists);
        if (error != 0)
            return {error, std::generic_category()};
        copy.file.reset();
        return {};
    }
    if (auto ec = rename_without_replacing(dir, copy.temp, dir, target))
        return ec;
    copy.temp.clear();
    return {};
}

std::error_code move_aside(const Folder& from, const std::string& name, const Folder& into)
{
    return rename_without_replacing(from.fd_.get(), name, into.fd_.get(), name);
}

std::error_code make_current(const Folder& to, StagedCopy& copy)
{
    const timespec now[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
    const int done = copy.file ? futimens(*static_cast<int*>(copy.file.get()), now)
                               : utimensat(to.fd_.get(), copy.temp.c_str(), now, AT_SYMLINK_NOFOLLOW);
    return done == 0 ? std::error_code{} : last_error();
}

void discard(const Folder& to, StagedCopy& copy)
{
    copy.file.reset();  // a file without a name goes with its last handle
    if (!copy.temp.empty())
        unlinkat(to.fd_.get(), copy.temp.c_str(), 0);
    copy.temp.clear();
}

}  // namespace platform
