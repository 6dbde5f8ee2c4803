#include "platform/command_line.hpp"
#include "platform/process.hpp"
#include "platform/scheduler.hpp"

namespace platform {
namespace {

class TaskScheduler : public DailyScheduler {
public:
    ScheduleResult create(const std::string& name, const std::string& hhmm, const std::string& program,
                          const std::vector<std::string>& args) override
    {
        // The task's command: the program in quotes, then each argument quoted, folders always.
        std::string command = quote_windows_argument(program, true);
        for (const std::string& arg : args)
            command += " " + quote_windows_argument(arg, arg.rfind("--", 0) != 0);
        return run({"/create", "/f", "/sc", "daily", "/st", hhmm, "/tn", name, "/tr", command});
    }

    ScheduleResult remove(const std::string& name) override { return run({"/delete", "/f", "/tn", name}); }

    std::string refusal_heading() const override { return "الويندوز رفض يعمل الجدول:\n"; }

    bool runs_tasks() const override { return true; }

private:
    static ScheduleResult run(const std::vector<std::string>& args)
    {
        const ProcessResult r = run_captured("schtasks", args);
        return {r.exit_code, r.out, r.err};
    }
};

}  // namespace

DailyScheduler& scheduler()
{
    static TaskScheduler tasks;
    return tasks;
}

}  // namespace platform
