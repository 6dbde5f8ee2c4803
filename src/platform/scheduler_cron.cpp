/*
 * Keeps daily tasks as lines of the user's crontab, which it reads and installs by running the
 * crontab program. Creating and removing share one path: list the whole table, replace or drop the
 * task's line, and feed the new table back on standard input. Listing parses the same output and
 * keeps the lines that read as tasks with the wanted prefix. No table is kept between calls.
 */
#include <dirent.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/text/cron_table.hpp"
#include "platform/process.hpp"
#include "platform/scheduler_linux.hpp"

namespace platform {
namespace {

// The crontab program: a setting, so tests can put a stand-in in its place.
std::string crontab_program()
{
    const char* setting = std::getenv("QUILLNEST_CRONTAB");
    // A setting that is present but empty counts as not set.
    return setting && *setting ? setting : "crontab";
}

// A cron daemon among the running processes.
bool cron_daemon_running()
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
            continue;
        // A process that ended since its entry was read leaves the name empty, which matches
        // neither daemon.
        std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name == "cron" || name == "crond") {
            found = true;
            break;
        }
    }
    closedir(proc);
    return found;
}

class CronScheduler : public DailyScheduler {
public:
    ScheduleResult create(const std::string& name, const std::string& hhmm, const std::string& program,
                          const std::vector<std::string>& args) override
    {
        std::vector<std::string> words{program};
        words.insert(words.end(), args.begin(), args.end());
        // A crontab entry is a single line, so a line break in a word is refused here, before the
        // table is touched.
        for (const std::string& word : words) {
            if (word.find_first_of("\r\n") != std::string::npos)
                return {1, "", "المسار فيه سطر جديد، والجدول (cron) مايقدرش يشغّل أمر فيه سطر جديد:\n" + word};
        }
        return change(name, cron_line(hhmm, words, name));
    }

    ScheduleResult remove(const std::string& name) override { return change(name, ""); }

    std::vector<ScheduledTask> list(const std::string& prefix) override
    {
        const ProcessResult listed = run_captured(crontab_program(), {"-l"});
        std::vector<ScheduledTask> tasks;
        if (listed.exit_code != 0)
            return tasks;
        std::istringstream table(listed.out);
        std::string line;
        while (std::getline(table, line)) {
            std::optional<CronTask> task = read_task_line(line);
            // The first word is the program and is left out: `app --daily` gives only `--daily` as
            // arguments.
            if (task && task->name.starts_with(prefix))
                tasks.push_back({task->name, task->hhmm, {task->words.begin() + 1, task->words.end()}});
        }
        return tasks;
    }

    std::string refusal_heading() const override { return "النظام رفض يعمل الجدول:\n"; }

    bool runs_tasks() const override { return cron_daemon_running(); }

private:
    // Replaces the line of task `name` by `line` ("" removes it) and installs the table.
    ScheduleResult change(const std::string& name, const std::string& line)
    {
        const ProcessResult listed = run_captured(crontab_program(), {"-l"});
        // "no crontab for USER" is an empty table, not a failure.
        const bool none_yet = listed.exit_code != 0 && listed.err.find("no crontab") != std::string::npos;
        // Going on after any other failure would install a table that lacks the lines that could
        // not be read.
        if (listed.exit_code != 0 && !none_yet)
            return {listed.exit_code == 0 ? 1 : listed.exit_code, listed.out, listed.err};
        const std::string table = replace_task_line(none_yet ? "" : listed.out, name, line);
        const ProcessResult installed = run_captured(crontab_program(), {"-"}, table);
        return {installed.exit_code, installed.out, installed.err};
    }
};

}  // namespace

DailyScheduler& cron_scheduler()
{
    static CronScheduler cron;
    return cron;
}

}  // namespace platform
