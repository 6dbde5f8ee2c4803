#pragma once
// Daily backups that did not run at their time (the machine was off or asleep) run once
// when the person next logs in.

#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "tools_files/backup/daily/job_list.hpp"
#include "tools_files/backup/daily/last_run.hpp"

namespace tools_files {

/// The latest moment at or before `now` at which a job of daily time `hhmm` ("H:MM" or
/// "HH:MM") was due: today at that time, or yesterday when it is still to come today.
LogTime last_due(const std::string& hhmm, const LogTime& now);

/// The positions in `jobs` of the jobs to run now: those whose last run that found its
/// disk, as `log` tells, ended before their last due time, or that never ran. One entry
/// per job however many days were missed; entries that are not jobs, or whose time is
/// not a valid time, are left out.
std::vector<size_t> jobs_to_catch_up(const Jobs& jobs, const std::string& log, const LogTime& now);

/// The local time `t` to the minute.
LogTime log_time(const std::tm& t);

/// How long the catch-up gives a disk that is plugged in or mounted a little after logon.
struct FolderWait {
    std::chrono::milliseconds patience;  ///< the longest wait, from the start
    std::chrono::milliseconds every;     ///< between two looks
};
/// Three minutes, looking every five seconds; QUILLNEST_LATE_DISK_WAIT, a number of
/// seconds, shortens the wait for tests.
FolderWait catch_up_wait();

/// Runs `run(i)` for each of `count` jobs, in order, as soon as `ready(i)` (its folders are
/// there), and the ones still not ready once `wait.patience` has passed (which then find
/// their folders missing and say so).
void run_when_ready(size_t count, const std::function<bool(size_t)>& ready, const std::function<void(size_t)>& run,
                    const FolderWait& wait);

}  // namespace tools_files
