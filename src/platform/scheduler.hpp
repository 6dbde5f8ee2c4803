#pragma once
// Daily tasks of the system's scheduler: the Task Scheduler on Windows; on Linux the user's
// systemd manager where it runs, else the crontab.

#include <string>
#include <vector>

namespace platform {

struct ScheduleResult {
    int exit_code = 0;  ///< 0 when the scheduler took the request
    std::string out;    ///< what the scheduler's tool printed
    std::string err;    ///< its error output, or why nothing was asked of it
};

/// A daily task as the scheduler holds it.
struct ScheduledTask {
    std::string name;
    std::string hhmm;               ///< "HH:MM", or "" when the scheduler's answer did not say
    std::vector<std::string> args;  ///< the arguments after the program
};

class DailyScheduler {
public:
    virtual ~DailyScheduler() = default;
    /// Registers task `name` (replacing one of that name) to run `program` with `args`
    /// every day at `hhmm` ("HH:MM").
    virtual ScheduleResult create(const std::string& name, const std::string& hhmm, const std::string& program,
                                  const std::vector<std::string>& args) = 0;
    /// Removes task `name`.
    virtual ScheduleResult remove(const std::string& name) = 0;
    /// The daily tasks whose names begin with `prefix`; empty when they cannot be read.
    virtual std::vector<ScheduledTask> list(const std::string& prefix) = 0;
    /// The first line of the message that says the system refused a task.
    virtual std::string refusal_heading() const = 0;
    /// False when registered tasks would not run now, because the scheduler is not running.
    virtual bool runs_tasks() const = 0;
};

/// The system's scheduler.
DailyScheduler& scheduler();

}  // namespace platform
