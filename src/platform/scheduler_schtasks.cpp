/*
 * Registers, removes and lists daily tasks of the Windows Task Scheduler through two tools.
 * Creating writes an XML definition to a temporary file and hands its path to schtasks.exe, which
 * also does the removing. Listing runs a PowerShell script instead and parses the JSON it prints.
 * A definition that cannot be written becomes a result with exit code 1, while an answer that
 * cannot be parsed gives an empty list.
 */
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <ctime>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/text/command_line.hpp"
#include "platform/local_time.hpp"
#include "platform/process.hpp"
#include "platform/scheduler.hpp"
#include "platform/system_programs_win32.hpp"
#include "platform/text/bounded_json.hpp"
#include "platform/text/task_xml.hpp"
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
    // The [string] casts turn an absent property into an empty text; a JSON null would make the
    // value() calls below throw.
    const std::string script =
        "[Console]::OutputEncoding=[Text.Encoding]::UTF8; @(Get-ScheduledTask -TaskName '" + pattern +
        "*' -ErrorAction SilentlyContinue | ForEach-Object { [pscustomobject]@{ name = $_.TaskName; "
        "arguments = [string]$_.Actions[0].Arguments; start = [string]$_.Triggers[0].StartBoundary } }) "
        "| ConvertTo-Json -Compress";
    const ProcessResult r = run_captured(powershell_program(), {"-NoProfile", "-Command", script});
    std::vector<ScheduledTask> tasks;
    nlohmann::json answer = parse_bounded_json(r.out).value_or(nullptr);
    // ConvertTo-Json prints a single piped item as a bare object, so one task is wrapped to go
    // through the same loop as many.
    if (answer.is_object())
        answer = nlohmann::json::array({answer});
    if (!answer.is_array())
        return tasks;
    for (const nlohmann::json& task : answer) {
        if (!task.is_object() || !task.value("name", nlohmann::json()).is_string())
            continue;
        const std::string start = task.value("start", "");  // 2026-12-14T21:00:00
        // Characters 11 to 15 are the time, 21:00 in the example, and 16 is the shortest length
        // that holds them. The scheduler stores arguments apart from the program, so `x` takes the
        // program's place in the command line.
        tasks.push_back({task["name"].get<std::string>(), start.size() >= 16 ? start.substr(11, 5) : "",
                         arguments_of(wide_from_utf8("x " + task.value("arguments", "")))});
    }
    return tasks;
}

// A task's definition in a temporary file of its own, in UTF-16 with a byte order mark as
// schtasks reads it; removed with the object.
class TaskFile {
public:
    explicit TaskFile(const std::string& xml)
    {
        wchar_t folder[MAX_PATH + 1] = {};
        wchar_t name[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
        if (length == 0 || length > MAX_PATH)
            fail(GetLastError(), L"%TEMP%");
        if (!GetTempFileNameW(folder, L"qnt", 0, name))  // makes the file, so no one else takes the name
            fail(GetLastError(), folder);
        path_ = name;
        const std::wstring text = L"\xFEFF" + wide_from_utf8(xml);
        // GetTempFileNameW has already made the file, so it is opened as an existing one and
        // emptied.
        HANDLE file =
            CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            fail(GetLastError(), path_);
        DWORD written = 0;
        const DWORD size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        const bool whole = WriteFile(file, text.data(), size, &written, nullptr) && written == size;
        // Saved before CloseHandle, which could overwrite the thread's last error.
        const DWORD write_error = whole ? 0 : GetLastError();
        if (!CloseHandle(file) && whole)
            fail(GetLastError(), path_);
        // A short write can succeed without an error code; it is then reported as a full disk.
        if (!whole)
            fail(write_error ? write_error : ERROR_DISK_FULL, path_);
    }
    ~TaskFile()
    {
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }
    TaskFile(const TaskFile&) = delete;
    TaskFile& operator=(const TaskFile&) = delete;

    std::string path() const { return utf8_from_wide(path_); }

private:
    // The destructor does not run when a constructor throws, so the temporary file is deleted here
    // before the exception leaves.
    [[noreturn]] void fail(DWORD error, const std::wstring& what)
    {
        if (!path_.empty())
            DeleteFileW(path_.c_str());
        throw std::system_error(static_cast<int>(error), std::system_category(), utf8_from_wide(what));
    }

    std::wstring path_;
};

// Today's date, "YYYY-MM-DD": the task's first day, as schtasks itself would choose it.
std::string today()
{
    const std::tm now = local_time(std::time(nullptr));
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    return date;
}

class TaskScheduler : public DailyScheduler {
public:
    ScheduleResult create(const std::string& name, const std::string& hhmm, const std::string& program,
                          const std::vector<std::string>& args) override
    {
        // The program's arguments: each quoted, folders always.
        std::string arguments;
        // rfind from position 0 can match only at the start, so the flag is false for `--daily`
        // and true for `D:\Notes`.
        for (const std::string& arg : args)
            arguments += (arguments.empty() ? "" : " ") + quote_windows_argument(arg, arg.rfind("--", 0) != 0);
        try {
            // The object must live until run() returns, because its destructor deletes the file
            // schtasks reads. With /f an existing task of that name is replaced without a
            // question.
            const TaskFile definition(daily_task_xml(today(), hhmm, program, arguments));
            return run({"/create", "/f", "/xml", definition.path(), "/tn", name});
        } catch (const std::system_error& e) {
            return {1, "", "ماقدرتش أكتب تعريف المهمة في ملف مؤقت (" + std::string(e.what()) + ")"};
        }
    }

    // /f skips the confirmation prompt, which has nobody to answer it here.
    ScheduleResult remove(const std::string& name) override { return run({"/delete", "/f", "/tn", name}); }

    std::vector<ScheduledTask> list(const std::string& prefix) override { return query_tasks(prefix); }

    std::string refusal_heading() const override { return "الويندوز رفض يعمل الجدول:\n"; }

    bool runs_tasks() const override { return true; }

private:
    static ScheduleResult run(const std::vector<std::string>& args)
    {
        const ProcessResult r = run_captured(system_program("schtasks.exe"), args);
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
