#pragma once
// One running copy per pair of folders, whoever starts it: the daily run, the catch-up at
// logon or the window.

#include <ctime>
#include <string>

#include "platform/job_lock.hpp"

namespace tools_files {

/// The user's lock of the job that copies `src` into `dst`, taken when free, with `start`
/// as its holder's start time. The same two folders, however written, give the same lock.
platform::JobLock lock_job(const std::string& src, const std::string& dst, std::time_t start = std::time(nullptr));

/// The lock of the copy of `src` in `dst`, on the backup disk beside the copy, taken when
/// free, with `start` as its holder's start time: one run of the copy at a time, whichever
/// user starts it. No lock when `dst` cannot hold one.
platform::JobLock lock_copy(const std::string& src, const std::string& dst, std::time_t start = std::time(nullptr));

}  // namespace tools_files
