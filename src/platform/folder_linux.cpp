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
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/mount_table.hpp"
#include "platform/temp_name.hpp"
#include "platform/utf8_path.hpp"

namespace platform {
namespace {

// statfs's f_type for exFAT and for any FUSE file system (whose kind the mount table tells).
constexpr long EXFAT_MAGIC = 0x2011BAB0;
constexpr long FUSE_MAGIC = 0x65735546;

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

// Copies the `size` bytes the source had when it was looked at, its data regions only,
// so the holes of a sparse file stay holes. A file that grows meanwhile keeps its old
// time in the copy, and one that shrinks gives a shorter copy: either way the next run
// sees another size and copies it again.
std::error_code copy_content(int in, int out, off_t size)
{
    off_t end = size;
    for (off_t at = 0; at < end;) {
        off_t data = lseek(in, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break;  // only a hole from here on
        off_t hole = end;
        if (data < 0) {
            data = at;  // no way to ask for holes here: all of it is data
        } else {
            hole = lseek(in, data, SEEK_HOLE);
            if (hole < 0 || hole > end)
                hole = end;
        }
        if (data >= end)
            break;
        off_t got = 0;
        if (auto ec = copy_range(in, out, data, hole - data, got))
            return ec;
        if (got < hole - data) {
            end = data + got;
            break;
        }
        at = hole;
    }
    const off_t now = lseek(in, 0, SEEK_END);
    if (now >= 0 && now < end)
        end = now;
    if (ftruncate(out, end) != 0)  // the length, with any hole at the end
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

// Read again whenever a copy's root is made, so each run sees the mask of its own time.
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

std::error_code write_copy(int in, const struct stat& source, int out, bool durable)
{
    if (auto ec = copy_content(in, out, source.st_size))
        return ec;
    if (fchmod(out, file_mode_for(source.st_mode)) != 0)
        return last_error();
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (futimens(out, times) != 0)
        return last_error();
    if (durable && fsync(out) != 0)
        return last_error();
    return {};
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
    return std::make_error_code(std::errc::file_exists);
}

// Where the new content is written: an unnamed file when the file system offers one,
// so nothing is left behind should the run be cut off, else a file under a fresh name.
struct Output {
    UniqueFd fd;
    std::string name;  // empty while unnamed
};

std::error_code open_output(int dir, const std::string& target, bool replace, Output& out)
{
    out.fd = UniqueFd(openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (out.fd)
        return {};
    constexpr int NEW_FILE = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    if (!replace) {
        out.fd = UniqueFd(openat(dir, target.c_str(), NEW_FILE, 0600));
        if (!out.fd)
            return last_error();
        out.name = target;
        return {};
    }
    return claim_temp_name(target, [&](const std::string& name) {
        out.fd = UniqueFd(openat(dir, name.c_str(), NEW_FILE, 0600));
        return out.fd ? 0 : errno;
    }, out.name);
}

std::error_code name_output(int dir, const std::string& target, bool replace, Output& out)
{
    if (!out.name.empty())
        return {};
    if (!replace) {
        const int error = link_unnamed(out.fd.get(), dir, target);
        if (error == 0)
            out.name = target;
        return {error, std::generic_category()};
    }
    return claim_temp_name(target, [&](const std::string& name) { return link_unnamed(out.fd.get(), dir, name); },
                           out.name);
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

std::optional<Folder> Folder::open(const std::string& path)
{
    allow_deep_walks();
    int fd = ::open(path.c_str(), FOLDER_FLAGS);
    if (fd < 0)
        return std::nullopt;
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

std::optional<Folder> Folder::open_sub(const std::string& name) const
{
    int fd = openat(fd_.get(), name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    return Folder(fd);
}

Folder Folder::create_sub(const std::string& name, const Folder& like) const
{
    // On a later run the folder is nearly always there already: try that first.
    int fd = openat(fd_.get(), name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
        if (!make_folder(fd_.get(), name.c_str(), folder_mode_for(like.fd_.get())) && errno != EEXIST)
            throw std::system_error(last_error(), name);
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
    return fs.f_type == FUSE_MAGIC && is_fat_type(mount_type_of(fd_.get()));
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

std::error_code copy_file(const Folder& from, const std::string& name, const Folder& to,
                          const std::string& target, bool replace, std::uint64_t& size)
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
    size = static_cast<std::uint64_t>(source.st_size);
    if (replace && is_same_file(to.fd_.get(), target, source))
        return std::make_error_code(std::errc::file_exists);

    Output output;
    std::error_code ec = open_output(to.fd_.get(), target, replace, output);
    if (ec)
        return ec.value() == EEXIST ? std::make_error_code(std::errc::file_exists) : ec;
    // The previous good copy is only replaced once the new one is on the disk.
    ec = write_copy(in.get(), source, output.fd.get(), replace);
    if (!ec)
        ec = name_output(to.fd_.get(), target, replace, output);
    if (output.fd.close() != 0 && !ec)
        ec = last_error();
    if (!ec && replace && renameat(to.fd_.get(), output.name.c_str(), to.fd_.get(), target.c_str()) != 0)
        ec = last_error();
    if (ec && !output.name.empty())
        unlinkat(to.fd_.get(), output.name.c_str(), 0);  // made by this call, never a file of the user
    if (ec.value() == EEXIST && ec.category() == std::generic_category())
        return std::make_error_code(std::errc::file_exists);
    return ec;
}

}  // namespace platform
