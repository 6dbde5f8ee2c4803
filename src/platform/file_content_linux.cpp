#include "platform/file_content_linux.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/folder.hpp"
#include "platform/folder_linux.hpp"

namespace platform {
namespace {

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

// Reads `size` bytes at `offset` into `buffer`, fewer only at the end; -1 on failure.
ssize_t read_at(int fd, char* buffer, size_t size, off_t offset)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t n = pread(fd, buffer + got, size - got, offset + static_cast<off_t>(got));
        if (n == 0)
            break;
        if (n < 0 && errno != EINTR)
            return -1;
        if (n > 0)
            got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// What tells that a file was written to: its size and its content and change times.
bool same_stamp(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

std::error_code same_content(const Folder& from, const std::string& name, const Folder& to,
                             const std::string& target, bool& same)
{
    same = false;
    constexpr int READ = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;  // a FIFO in its place never waits
    const UniqueFd source(openat(from.fd_.get(), name.c_str(), READ | O_NOFOLLOW));
    if (!source)
        return last_error();
    const UniqueFd copy(openat(to.fd_.get(), target.c_str(), READ | O_NOFOLLOW));
    if (!copy)
        return last_error();
    struct stat before{}, copied{};
    if (fstat(source.get(), &before) != 0 || fstat(copy.get(), &copied) != 0)
        return last_error();
    if (!S_ISREG(before.st_mode) || !S_ISREG(copied.st_mode) || before.st_size != copied.st_size)
        return {};
    std::vector<char> theirs(size_t{1} << 20), ours(theirs.size());
    for (off_t at = 0;;) {
        const ssize_t got = read_at(source.get(), theirs.data(), theirs.size(), at);
        const ssize_t kept = read_at(copy.get(), ours.data(), ours.size(), at);
        if (got < 0 || kept < 0)
            return last_error();
        if (got != kept || std::memcmp(theirs.data(), ours.data(), static_cast<size_t>(got)) != 0)
            return {};
        if (got == 0)
            break;
        at += got;
    }
    struct stat after{};
    if (fstat(source.get(), &after) != 0)
        return last_error();
    same = same_stamp(before, after);
    return {};
}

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

}  // namespace platform
