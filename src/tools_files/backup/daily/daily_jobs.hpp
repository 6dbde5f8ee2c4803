#pragma once
// The daily backups' rules, without a window: the job list and the system's tasks agree,
// the list is saved only after the scheduler took the task, and the catch-up at logon is
// there exactly while a job is.

#include <ctime>
#include <optional>
#include <string>

#include "platform/scheduler.hpp"
#include "tools_files/backup/daily/job_list.hpp"

namespace tools_files {

/// What one request did, in the reader's words.
struct JobsOutcome {
    bool done = false;    ///< the request was carried out (perhaps with a warning in `message`)
    std::string message;  ///< what to tell the person; "" when there is nothing to say
};

/// The job list, or why there is none to work on.
struct LoadedJobs {
    std::optional<Jobs> jobs;  ///< nothing when even rebuilding failed
    std::string message;       ///< what happened to an unreadable list, "" when it read fine
};

class DailyJobs {
public:
    explicit DailyJobs(platform::DailyScheduler& scheduler) : scheduler_(scheduler) {}

    /// The job list; when it cannot be read it is kept aside, never overwritten (it may
    /// name tasks that still run), and rebuilt from the system's tasks.
    LoadedJobs load(const std::tm& now);
    /// Registers a daily backup from `from` to `to` at `at` ("H:MM" or "HH:MM"), then
    /// saves it in the list and makes sure of the catch-up entry.
    JobsOutcome add(const std::string& from, const std::string& to, const std::string& at, const std::tm& now);
    /// Removes task `task` from the system and the list; the catch-up entry goes with the
    /// last job.
    JobsOutcome remove(const std::string& task, const std::tm& now);
    /// Removes from the system every daily task of the program (the list's and any other
    /// under its prefix) and the catch-up entry, for a program being uninstalled. The
    /// list stays, with the log and the backups.
    JobsOutcome remove_all_tasks();

private:
    platform::DailyScheduler& scheduler_;
};

/// Writes (`wanted`) or removes the entry that runs missed days at logon.
void keep_catch_up_entry(bool wanted);

}  // namespace tools_files
