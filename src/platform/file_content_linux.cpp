#include "platform/file_content_linux.hpp"

#include <unistd.h>

#include <algorithm>
#include <vector>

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

}  // namespace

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
