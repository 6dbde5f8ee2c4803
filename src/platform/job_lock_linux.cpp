#include "platform/job_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <tuple>

#include "platform/unique_fd_posix.hpp"

namespace platform {
namespace {

// True while `path` still names the file open at `fd`.
bool still_named(const std::string& path, int fd)
{
    struct stat open_file {};
    struct stat named {};
    return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

// The start time as "SECONDS\n": a write cut short has no line break, and others read no time.
void write_start(int fd, std::time_t start)
{
    const std::string text = std::to_string(static_cast<long long>(start)) + "\n";
    if (ftruncate(fd, 0) == 0)
        std::ignore = pwrite(fd, text.data(), text.size(), 0);
}

std::optional<std::time_t> read_start(int fd)
{
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    char* end = nullptr;
    const long long start = std::strtoll(text, &end, 10);
    if (got <= 0 || end == text || *end != '\n')
        return std::nullopt;
    return static_cast<std::time_t>(start);
}

// flock needs no right to write: a user that may only read another's file holds it as well.
UniqueFd open_lock_file(const std::string& path, JobLock::Openers openers)
{
    // Mode 0600 for the user's own: another user could hold a lock file it can read, and
    // stop our runs. A shared disk's lock is every user's, whatever the umask.
    const bool shared = openers == JobLock::Openers::everyone;
    UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, shared ? 0644 : 0600));
    if (fd && shared)
        std::ignore = fchmod(fd.get(), 0644);  // not ours to change when another user made it
    if (!fd && shared && errno == EACCES)
        fd = UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    return fd;
}

}  // namespace

struct JobLock::File {
    UniqueFd fd;
    std::string path;
    // Removed while still held: a run that opened it before then finds that the path
    // names another file, or none, and opens the path again.
    ~File() { unlink(path.c_str()); }
};

JobLock::JobLock() = default;
JobLock::JobLock(JobLock&&) noexcept = default;
JobLock& JobLock::operator=(JobLock&&) noexcept = default;
JobLock::~JobLock() = default;

JobLock::JobLock(const std::string& path, std::time_t start, Openers openers)
{
    // A holder removes the file as it ends: a run that opened it just before holds a file
    // that no longer is the lock, and opens the path again.
    for (;;) {
        UniqueFd fd = open_lock_file(path, openers);
        if (!fd)
            return;
        const bool locked = flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
        if (!locked && errno != EWOULDBLOCK)
            return;
        if (!still_named(path, fd.get()))
            continue;
        if (!locked) {
            state_ = State::taken;
            holder_start_ = read_start(fd.get());
            return;
        }
        write_start(fd.get(), start);
        file_ = std::make_unique<File>(std::move(fd), path);
        state_ = State::held;
        return;
    }
}

}  // namespace platform
