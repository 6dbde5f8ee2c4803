#pragma once
// Daily backups that did not run at their time (the machine was off or asleep) run once
// when the person next logs in.

#include <ctime>
#include <string>
#include <vector>

#include "tools_files/backup/job_list.hpp"
#include "tools_files/backup/last_run.hpp"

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

}  // namespace tools_files
