#pragma once
// What the Linux files of the folder layer share (folder.hpp, staged_copy.hpp and
// file_errors.hpp): the error of the last call, and room for deep walks.

#include <sys/resource.h>

#include <cerrno>
#include <mutex>
#include <system_error>

namespace platform {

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
