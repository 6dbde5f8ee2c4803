#include "platform/folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/utf8_path.hpp"

namespace platform {
namespace {

// statfs's f_type for FAT file systems (vfat, msdos).
constexpr long FAT_MAGIC = 0x4d44;

class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    /// Closes now, reporting what close says (a late write error shows here).
    int close()
    {
        int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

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

// Copies the `size` bytes the source had when it was looked at; a file that grows
// meanwhile keeps its old time in the copy, so the next run copies it again.
std::error_code copy_content(int in, int out, off_t size)
{
    off_t left = size;
    while (left > 0) {
        ssize_t n = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
        if (n > 0) {
            left -= n;
            continue;
        }
        if (n == 0)
            return {};  // shrank meanwhile: the sizes differ, and the next run copies it again
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EPERM)
            break;  // not offered between these two files: copy through a buffer
        return last_error();
    }
    if (left == 0)
        return {};
    std::vector<char> buffer(size_t{1} << 20);
    while (left > 0) {
        ssize_t got = read(in, buffer.data(), static_cast<size_t>(std::min<off_t>(left, static_cast<off_t>(buffer.size()))));
        if (got == 0)
            return {};
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return last_error();
        }
        left -= got;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                return last_error();
            }
            done += put;
        }
    }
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

// The copy may be written by its owner exactly when the source may be: created as 0666
// less the mask, it needs a change only when the two disagree.
std::error_code mirror_read_only(int fd, const struct stat& source)
{
    const mode_t created = 0666 & ~creation_mask();
    const mode_t wanted = (source.st_mode & S_IWUSR) ? (created | S_IWUSR) : (created & ~mode_t{0222});
    if (wanted != created && fchmod(fd, wanted) != 0)
        return last_error();
    return {};
}

std::error_code write_copy(int in, const struct stat& source, int out, bool durable)
{
    if (auto ec = copy_content(in, out, source.st_size))
        return ec;
    if (auto ec = mirror_read_only(out, source))
        return ec;
    const timespec times[2] = {source.st_atim, source.st_mtim};
    if (futimens(out, times) != 0)
        return last_error();
    if (durable && fsync(out) != 0)
        return last_error();
    return {};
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

Folder Folder::create(const std::string& path)
{
    allow_deep_walks();
    current_creation_mask = read_creation_mask();
    std::filesystem::create_directories(fs_path(path));
    int fd = ::open(path.c_str(), FOLDER_FLAGS);
    if (fd < 0)
        throw std::system_error(last_error(), path);
    return Folder(fd);
}

std::optional<Folder> Folder::open_sub(const std::string& name) const
{
    int fd = openat(fd_, name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    return Folder(fd);
}

Folder Folder::create_sub(const std::string& name) const
{
    // On a later run the folder is nearly always there already: try that first.
    int fd = openat(fd_, name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
    if (fd < 0 && errno == ENOENT) {
        if (mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST)
            throw std::system_error(last_error(), name);
        fd = openat(fd_, name.c_str(), FOLDER_FLAGS | O_NOFOLLOW);
    }
    if (fd < 0)
        throw std::system_error(last_error(), name);
    return Folder(fd);
}

std::optional<Listing> Folder::list() const
{
    // getdents64 on the folder's own handle: no second handle and no stream to set up.
    if (lseek(fd_, 0, SEEK_SET) != 0)
        return std::nullopt;
    Listing listing;
    alignas(8) char buffer[65536];
    for (;;) {
        const ssize_t n = getdents64(fd_, buffer, sizeof buffer);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return listing;
        for (ssize_t at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            auto& names = is_folder_entry(fd_, entry->d_name, entry->d_type) ? listing.folders : listing.files;
            names.emplace_back(name);
        }
    }
}

FolderIdentity Folder::identity() const
{
    struct stat st{};
    if (fstat(fd_, &st) != 0)
        return {};
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool Folder::two_second_times() const
{
    struct statfs fs{};
    return fstatfs(fd_, &fs) == 0 && fs.f_type == FAT_MAGIC;
}

std::error_code Folder::info(const std::string& name, bool follow, FileInfo& out) const
{
    struct stat st{};
    if (fstatat(fd_, name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return last_error();
    out.regular = S_ISREG(st.st_mode);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.modified = file_time(st.st_mtim);
    out.accessed = file_time(st.st_atim);
    out.read_only = (st.st_mode & S_IWUSR) == 0;
    return {};
}

Folder::Folder(Folder&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    std::swap(fd_, other.fd_);
    return *this;
}

Folder::~Folder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::error_code copy_file(const Folder& from, const std::string& name, const Folder& to,
                          const std::string& target, const std::string& temp, std::uint64_t& size)
{
    // O_NONBLOCK: should the entry have become a FIFO since it was listed, opening it
    // must not wait for a writer that never comes.
    UniqueFd in(openat(from.fd_, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!in)
        return last_error();
    struct stat source{};
    if (fstat(in.get(), &source) != 0)
        return last_error();
    if (!S_ISREG(source.st_mode))
        return std::make_error_code(std::errc::operation_not_supported);
    size = static_cast<std::uint64_t>(source.st_size);

    const bool via_temp = !temp.empty();
    const std::string& written = via_temp ? temp : target;
    if (via_temp)
        unlinkat(to.fd_, temp.c_str(), 0);  // left behind by an interrupted run
    UniqueFd out(openat(to.fd_, written.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out)
        return last_error();

    // The previous good copy is only replaced once the new one is on the disk.
    std::error_code ec = write_copy(in.get(), source, out.get(), via_temp);
    if (out.close() != 0 && !ec)
        ec = last_error();
    if (!ec && via_temp && renameat(to.fd_, temp.c_str(), to.fd_, target.c_str()) != 0)
        ec = last_error();
    if (ec && via_temp)
        unlinkat(to.fd_, temp.c_str(), 0);
    return ec;
}

}  // namespace platform
