#pragma once
// What the Linux files of the folder layer share (folder.hpp, staged_copy.hpp and
// file_errors.hpp): the error of the last call, and room for deep walks.

#include <sys/resource.h>

#include <cerrno>
#include <ctime>
#include <mutex>
#include <system_error>

#include "platform/folder.hpp"

namespace platform {

/// A time of the system's as seconds and nanoseconds since 1970, and back.
inline FileTime file_time(const timespec& t)
{
    return {static_cast<std::int64_t>(t.tv_sec), static_cast<std::int64_t>(t.tv_nsec)};
}
inline timespec timespec_of(const FileTime& t)
{
    return {static_cast<time_t>(t.sec), static_cast<long>(t.nsec)};
}

/// The error of the last failed system call.
inline std::error_code last_error()
{
    return {errno, std::generic_category()};
}

/// Raises the process's limit of open files to the most it may have, once: a walk holds
/// two folder handles per level, and the usual soft limit of 1,024 would cut off deep
/// trees that the hard limit allows.
inline void allow_deep_walks()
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

}  // namespace platform
