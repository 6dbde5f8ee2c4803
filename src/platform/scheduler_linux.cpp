#include <algorithm>

#include "platform/scheduler_linux.hpp"

namespace platform {
namespace {

bool holds(DailyScheduler& scheduler, const std::string& name)
{
    const std::vector<ScheduledTask> tasks = scheduler.list(name);
    return std::any_of(tasks.begin(), tasks.end(), [&](const ScheduledTask& t) { return t.name == name; });
}

// New tasks go to the user's systemd manager where it answers: its timers catch up a day
// missed while the computer was off or asleep, and need no cron. A task registered in the
// crontab before stays there, found and removable, until it is registered again.
class LinuxScheduler : public DailyScheduler {
public:
    ScheduleResult create(const std::string& name, const std::string& hhmm, const std::string& program,
                          const std::vector<std::string>& args) override
    {
        if (!user_manager_answers())
            return cron_scheduler().create(name, hhmm, program, args);
        // Registered anew first, so a failure never leaves the task in neither.
        const ScheduleResult made = systemd_scheduler().create(name, hhmm, program, args);
        if (made.exit_code != 0 || !holds(cron_scheduler(), name))
            return made;
        return cron_scheduler().remove(name);
    }

    ScheduleResult remove(const std::string& name) override
    {
        if (!user_manager_answers())
            return cron_scheduler().remove(name);
        const ScheduleResult removed = systemd_scheduler().remove(name);
        if (removed.exit_code != 0 || !holds(cron_scheduler(), name))
            return removed;
        return cron_scheduler().remove(name);
    }

    std::vector<ScheduledTask> list(const std::string& prefix) override
    {
        std::vector<ScheduledTask> tasks;
        if (user_manager_answers())
            tasks = systemd_scheduler().list(prefix);
        for (ScheduledTask& task : cron_scheduler().list(prefix))
            if (std::none_of(tasks.begin(), tasks.end(), [&](const ScheduledTask& t) { return t.name == task.name; }))
                tasks.push_back(std::move(task));
        return tasks;
    }

    std::string refusal_heading() const override { return "النظام رفض يعمل الجدول:\n"; }

    bool runs_tasks() const override { return user_manager_answers() || cron_scheduler().runs_tasks(); }
};

}  // namespace

DailyScheduler& scheduler()
{
    static LinuxScheduler linux_scheduler;
    return linux_scheduler;
}

}  // namespace platform
