#pragma once
// A file that appears under its name only once it is whole.

#include <cstddef>
#include <string>

#ifndef _WIN32
#include "platform/unique_fd_posix.hpp"
#endif

namespace platform {

/// A new file written under a hidden temporary name in the folder of `path`, which takes
/// `path`'s place (over a file of that name) only by `commit`: until then a file at `path`
/// stays as it was, and whatever is not committed is removed with the object. A
/// temporary that an earlier writer of `path` left when it was cut off is removed first.
/// Given `modes_of`, the file has that file's permission bits from its start, so that a
/// file made from a private one is private too (Windows files have none: there it changes
/// nothing). Every failure throws std::system_error with the system's cause and the path.
class WholeFile {
public:
    explicit WholeFile(const std::string& path, const std::string& modes_of = "");
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    ~WholeFile();

    void write(const void* data, std::size_t size);
    /// Closes the temporary, every write checked, and gives it its name.
    void commit();

private:
    std::string path_;
    std::string temp_;  // the temporary's full path; empty once committed
#ifdef _WIN32
    void* file_ = nullptr;
#else
    UniqueFd fd_;
#endif
};

}  // namespace platform
