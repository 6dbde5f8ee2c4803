#pragma once
// The one owner of a POSIX file descriptor in the platform layer.

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace platform {

/// Owns a file descriptor and closes it once. Moves, never copies.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { close(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    /// Closes now, reporting what close says (a late write error shows here); 0 when
    /// there was nothing to close.
    int close() { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }
    /// Hands the descriptor over, to be closed by its new owner.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

/// A pipe whose two ends are closed on exec; neither end is open when none could be made.
struct Pipe {
    Pipe()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read = UniqueFd(fds[0]);
            write = UniqueFd(fds[1]);
        }
    }
    bool ok() const { return static_cast<bool>(read); }

    UniqueFd read;
    UniqueFd write;
};

}  // namespace platform
