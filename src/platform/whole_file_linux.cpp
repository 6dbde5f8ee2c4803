#include "platform/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/text/temp_name.hpp"

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path)
{
    throw std::system_error(errno, std::generic_category(), path);
}

}  // namespace

WholeFile::WholeFile(const std::string& path, const std::string& modes_of) : path_(path)
{
    struct stat given {};
    if (!modes_of.empty() && stat(modes_of.c_str(), &given) != 0)
        fail(modes_of);
    const mode_t modes = modes_of.empty() ? 0666 : given.st_mode & 0777;
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    constexpr unsigned ATTEMPTS = 100;
    for (unsigned attempt = 0; attempt < ATTEMPTS && !fd_; ++attempt) {
        temp_ = folder + temp_name_for(name, attempt);
        if (attempt == 0)
            unlink(temp_.c_str());  // left by a writer of this file that was cut off
        fd_ = UniqueFd(open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modes));
        if (!fd_ && errno != EEXIST)
            fail(path_);
    }
    if (!fd_)
        fail(path_);
    // The bits as they are, not narrowed by the umask as `open` narrows them.
    if (!modes_of.empty() && fchmod(fd_.get(), modes) != 0)
        fail(path_);
}

WholeFile::~WholeFile()
{
    if (!temp_.empty())
        unlink(temp_.c_str());
}

void WholeFile::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = ::write(fd_.get(), bytes, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            fail(path_);
        }
        // A write may take only part of the data: if 4 of 10 bytes go out, the next round starts
        // at byte 4 with 6 left.
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
}

void WholeFile::commit()
{
    // Close comes first because it can still report a failed write; the rename is then skipped and
    // the old file stays.
    if (fd_.close() != 0 || std::rename(temp_.c_str(), path_.c_str()) != 0)
        fail(path_);
    temp_.clear();
}

}  // namespace platform
