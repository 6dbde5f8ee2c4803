/*
 * Keeps three things in step: the system's scheduled tasks, the saved list of jobs and the single
 * login entry that catches up missed days. Adding and removing both start from load, which repairs
 * an unreadable list, then change the scheduler, then save the list, and touch the login entry
 * last. Most failures on the way become text in the JobsOutcome, and whether `done` turns false
 * depends on which step failed.
 */
#include "tools_files/backup/daily/daily_jobs.hpp"

#include <algorithm>

#include "common/system_errors.hpp"
#include "helpers/autostart_name.hpp"
#include "helpers/counts.hpp"
#include "platform/app_paths.hpp"
#include "platform/autostart.hpp"
#include "tools_files/backup/folder_shelter.hpp"
#include "tools_files/backup/daily/daily_command_line.hpp"
#include "tools_files/backup/daily/schedule_rules.hpp"

namespace tools_files {
namespace {

// Why the scheduler refused: its own words, or its exit status where it printed none.
std::string refusal_words(const platform::ScheduleResult& result)
{
    if (!result.err.empty())
        return result.err;
    if (!result.out.empty())
        return result.out;
    return "الجدول رفض من غير ما يقول السبب (رقم الخروج " + std::to_string(result.exit_code) + ")";
}

}  // namespace

void keep_catch_up_entry(bool wanted)
{
    // Writing and removing derive the same name, so one entry serves all jobs however many are
    // added.
    const std::string name = helpers::autostart_name(FolderShelter::id);
    if (wanted)
        platform::write_autostart(name, platform::executable_path(), daily_task_arguments(CatchUp{}));
    else
        platform::remove_autostart(name);
}

LoadedJobs DailyJobs::load(const std::tm& now)
{
    if (std::optional<Jobs> jobs = read_jobs())
        return {std::move(jobs), ""};
    std::string aside;
    try {
        // The unreadable file must be out of the way before a new list is saved. If it cannot be
        // moved, no list is returned, and add and remove stop before they write over it.
        aside = keep_jobs_aside(now);
    } catch (const std::exception& e) {
        return {std::nullopt, "قايمة النسخ التلقائي (" + std::string(JOBS_FILE) +
                                  ") بايظة، ومعرفتش أحطها على جنب عشان أعمل واحدة جديدة:\n" + common::error_text(e)};
    }
    // The scheduler holds its own record of the jobs, so the list can be built again from the
    // tasks under the program's prefix.
    Jobs rebuilt = jobs_from_tasks(scheduler_.list(std::string(FolderShelter::TASK_PREFIX)));
    std::string note = "قايمة النسخ التلقائي كانت بايظة ومتقريتش، فحطّيتها على جنب باسم:\n" + aside + "\nورجّعت " +
                       helpers::counted(rebuilt.size(), helpers::COPIES) + " تلقائي من جدول النظام.";
    try {
        save_jobs(rebuilt);
    } catch (const std::exception& e) {
        // Only a note: the rebuilt list is still good in memory, and add and remove save it again
        // after their change.
        note += "\nبس معرفتش أحفظ القايمة الجديدة: " + common::error_text(e);
    }
    return {std::move(rebuilt), note};
}

JobsOutcome DailyJobs::add(const std::string& from, const std::string& to, const std::string& at, const std::tm& now)
{
    LoadedJobs loaded = load(now);
    if (!loaded.jobs)
        return {false, loaded.message};
    Jobs& list = *loaded.jobs;
    // Numbered one past the entries in the list, those that are not jobs included: with two
    // entries the new task gets 3.
    const std::string task = task_name(list.size() + 1, now);
    const platform::ScheduleResult made = scheduler_.create(task, padded_time(at), platform::executable_path(),
                                                            daily_task_arguments(CopyFolders{from, to}));
    // The task is made before the list is touched, so a refusal leaves no job in the list without
    // a task behind it.
    if (made.exit_code != 0)
        return {false, scheduler_.refusal_heading() + refusal_words(made)};
    list.push_back(make_job(task, from, to, at));
    try {
        save_jobs(list);
    } catch (const std::exception& e) {
        // The task exists by now and is not taken back, so the message gives its name for removing
        // it by hand.
        return {false, "النسخ التلقائي اتسجّل، بس معرفتش أحفظه في القايمة (" + common::error_text(e) +
                           ").\nاسم المهمة لو حبيت تشيلها بإيدك: " + task};
    }
    std::string message = "هيتعمل نسخة كل يوم الساعة " + at +
                          " ✔\n(لو الجهاز كان مقفول وقتها، النسخة هتتعمل أول ما تفتحه وتدخل عليه)";
    try {
        keep_catch_up_entry(true);
    } catch (const std::exception& e) {
        // The daily task works without the login entry, so this replaces the promise to make up
        // missed days and the outcome is still a success.
        message = "هيتعمل نسخة كل يوم الساعة " + at +
                  " ✔\n(لازم الجهاز يكون شغال وقتها: معرفتش أخلي اليوم اللي يفوت يتعوّض لما تفتح الجهاز: " +
                  common::error_text(e) + ")";
    }
    if (!scheduler_.runs_tasks())
        message += "\n\nخلي بالك: خدمة الجدولة (cron) مش شغالة على الجهاز، ولازم تشغّلها عشان النسخ اليومي يحصل.";
    // What load had to repair comes first, ahead of the news about the new job.
    if (!loaded.message.empty())
        message = loaded.message + "\n\n" + message;
    return {true, message};
}

JobsOutcome DailyJobs::remove(const std::string& task, const std::tm& now)
{
    const LoadedJobs loaded = load(now);
    if (!loaded.jobs)
        return {false, loaded.message};
    scheduler_.remove(task);
    Jobs kept = Jobs::array();
    bool any_job = false;
    for (const Jobs& entry : *loaded.jobs) {
        // is_job goes first, so the task is read only from an entry that has the form of a job.
        if (is_job(entry) && entry["task"] == task)
            continue;
        kept.push_back(entry);
        // Entries that are not jobs stay in the list but do not keep the login entry alive: with
        // one job and one such entry, removing the job leaves one entry and any_job false.
        any_job = any_job || is_job(entry);
    }
    try {
        save_jobs(kept);
    } catch (const std::exception& e) {
        // Returns before the login entry is touched, as the saved list may still hold the job.
        return {false, "النسخ التلقائي اتلغى، بس معرفتش أشيله من القايمة (" + common::error_text(e) +
                           ").\nاسم المهمة: " + task};
    }
    std::string message = loaded.message;
    if (!any_job) {
        try {
            keep_catch_up_entry(false);
        } catch (const std::exception& e) {
            // The job itself is gone by now, so this adds to the message and the outcome stays a
            // success.
            message += (message.empty() ? "" : "\n") + std::string("معرفتش أشيل تعويض الأيام اللي بتفوت عند الدخول: ") +
                       common::error_text(e);
        }
    }
    return {true, message};
}

// Gathers task names from the saved list and from the scheduler, each once, then removes them one
// by one. It reads the list without load, so an unreadable one is neither moved aside nor rebuilt,
// and the list file is left as it is.
JobsOutcome DailyJobs::remove_all_tasks()
{
    std::vector<std::string> tasks;
    const auto add = [&](const std::string& task) {
        // A job with an empty task name is passed over, so the scheduler is not asked to remove a
        // nameless task.
        if (!task.empty() && std::find(tasks.begin(), tasks.end(), task) == tasks.end())
            tasks.push_back(task);
    };
    // An unreadable list still leaves the tasks the system holds under the program's prefix.
    if (const std::optional<Jobs> jobs = read_jobs())
        for (const Jobs& entry : *jobs)
            if (is_job(entry))
                add(job_text(entry, "task"));
    const std::vector<platform::ScheduledTask> held = scheduler_.list(std::string(FolderShelter::TASK_PREFIX));
    for (const platform::ScheduledTask& task : held)
        add(task.name);
    JobsOutcome outcome{true, ""};
    for (const std::string& task : tasks) {
        const platform::ScheduleResult removed = scheduler_.remove(task);
        if (removed.exit_code == 0)
            continue;
        // One refusal does not stop the rest: the loop goes on, and the message gathers a line for
        // each task that stayed.
        outcome.done = false;
        outcome.message += "معرفتش أشيل المهمة " + task + ": " + refusal_words(removed) + "\n";
    }
    try {
        // Tried even when some tasks were refused, and its own failure is added to theirs.
        keep_catch_up_entry(false);
    } catch (const std::exception& e) {
        outcome.done = false;
        outcome.message += "معرفتش أشيل تعويض الأيام اللي بتفوت عند الدخول: " + common::error_text(e) + "\n";
    }
    return outcome;
}

}  // namespace tools_files
