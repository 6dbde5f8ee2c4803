#include <windows.h>
#include <shellapi.h>

#include <nlohmann/json.hpp>

#include "platform/command_line.hpp"
#include "platform/process.hpp"
#include "platform/scheduler.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

// PowerShell answers in UTF-8 and in JSON, so Arabic folder names and the time come back whole;
// schtasks itself answers in the console's code page and in the display language.
std::vector<ScheduledTask> query_tasks(const std::string& prefix)
{
    std::string pattern;
    for (char c : prefix) {
        if (c == '\'')
            pattern += '\'';
        pattern += c;
    }
    const std::string script =
        "[Console]::OutputEncoding=[Text.Encoding]::UTF8; @(Get-ScheduledTask -TaskName '" + pattern +
        "*' -ErrorAction SilentlyContinue | ForEach-Object { [pscustomobject]@{ name = $_.TaskName; "
        "arguments = [string]$_.Actions[0].Arguments; start = [string]$_.Triggers[0].StartBoundary } }) "
        "| ConvertTo-Json -Compress";
    const ProcessResult r = run_captured("powershell", {"-NoProfile", "-Command", script});
    std::vector<ScheduledTask> tasks;
    nlohmann::json answer = nlohmann::json::parse(r.out, nullptr, false);
    if (answer.is_object())
        answer = nlohmann::json::array({answer});
    if (!answer.is_array())
        return tasks;
    for (const nlohmann::json& task : answer) {
        if (!task.is_object() || !task.value("name", nlohmann::json()).is_string())
            continue;
        const std::string start = task.value("start", "");  // 2026-12-14T21:00:00
        tasks.push_back({task["name"].get<std::string>(), start.size() >= 16 ? start.substr(11, 5) : "",
                         arguments_of(wide_from_utf8("x " + task.value("arguments", "")))});
    }
    return tasks;
}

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

    std::vector<ScheduledTask> list(const std::string& prefix) override { return query_tasks(prefix); }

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
