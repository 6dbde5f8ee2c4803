#include "tools_files/backup/folder_shelter.hpp"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <optional>

#include "common/system_errors.hpp"
#include "helpers/data_files.hpp"
#include "platform/disk_presence.hpp"
#include "platform/local_time.hpp"
#include "tools_files/backup/daily/backup_log.hpp"
#include "tools_files/backup/daily/catch_up.hpp"
#include "tools_files/backup/daily/daily_command_line.hpp"
#include "tools_files/backup/daily/daily_jobs.hpp"
#include "tools_files/backup/daily/failure_notice.hpp"
#include "tools_files/backup/daily/job_list.hpp"
#include "tools_files/backup/daily/job_lock.hpp"
#include "tools_files/backup/daily/last_run.hpp"

namespace tools_files {
namespace {

// A run that has held its folders this long is stuck, or has more to copy than a day allows.
constexpr std::time_t RUNNING_TOO_LONG = 24 * 60 * 60;

std::tm now()
{
    return platform::local_time(std::time(nullptr));
}

// A run that copied nothing says why in the log; the log failing is only said here.
void log_not_copied(const std::string& src, const std::string& dst, const char* why)
{
    try {
        append_to_log(not_copied_line(now(), src, dst, why));
    } catch (const std::exception& e) {
        std::cerr << "معرفتش أكتب في السجل: " << common::error_text(e) << "\n";
    }
}

int not_copied(const std::string& src, const std::string& dst, const char* why, const std::string& body)
{
    log_not_copied(src, dst, why);
    tell_person("النسخة الاحتياطية ماتعملتش", body);
    return 1;
}

// Another run (the daily one, the catch-up or the window) still copies the same two
// folders: this one leaves them to it, and tells the person when that run has gone on for
// more than a day.
int leave_to_the_run_before(const std::string& src, const std::string& dst, std::optional<std::time_t> its_start)
{
    std::cerr << "فيه نسخة تانية لنفس الفولدر في نفس المكان شغالة دلوقتي، فالمرة دي مش هتنسخ حاجة.\n";
    log_not_copied(src, dst, STILL_RUNNING);
    if (its_start && std::time(nullptr) - *its_start > RUNNING_TOO_LONG)
        tell_person("النسخة الاحتياطية بقالها أكتر من يوم شغالة",
                    "نسخ " + src + " إلى " + dst + " شغال من " + minute_text(platform::local_time(*its_start)) +
                        " ولسه ماخلصش، فالنسخ اللي بعده مابيحصلش. لو مفيش حاجة كبيرة بتتنسخ، أعد تشغيل الجهاز.");
    return 0;
}

int back_up(const std::string& src, const std::string& dst)
{
    const platform::JobLock lock = lock_job(src, dst);
    if (lock.state() == platform::JobLock::State::taken)
        return leave_to_the_run_before(src, dst, lock.holder_start());
    // A source that is gone (renamed, or on a disk that is not plugged in) would otherwise
    // give an empty copy every day that looks like a good one.
    if (platform::disk_missing(src))
        return not_copied(src, dst, MISSING_SOURCE, std::string(MISSING_SOURCE) + ": " + src + "\nمكان النسخة: " + dst);
    // The destination is never created here: without it the disk is not there, and a copy
    // made anyway would fill the system's own disk in its place.
    if (platform::disk_missing(dst))
        return not_copied(src, dst, MISSING_DISK, std::string(MISSING_DISK) + ": " + dst + "\nالفولدر: " + src);
    // Another user's run of the same folders holds the lock on the disk. One that cannot be
    // made there does not stop the run: on a disk that cannot be written the copy fails with
    // its own cause, and on one that keeps no locks the user's lock still keeps apart this
    // user's runs, as before there was a lock on the disk.
    const platform::JobLock on_disk = lock_copy(src, dst);
    if (on_disk.state() == platform::JobLock::State::taken)
        return leave_to_the_run_before(src, dst, on_disk.holder_start());
    CopyResult result;
    try {
        result = FolderShelter::copy_tree(src, dst);
    } catch (const std::exception& e) {
        tell_person("النسخة الاحتياطية وقفت",
                    "النسخ وقف: معرفتش أعمل فولدر في مكان النسخة: " + common::error_text(e) + "\nالفولدر: " + src);
        return 1;
    }
    const std::string line = log_line(now(), src, dst, result);
    try {
        append_to_log(line);
    } catch (const std::exception& e) {
        tell_person("النسخة الاحتياطية مش متسجلة",
                    "النسخ خلص بس معرفتش أكتب في السجل: " + common::error_text(e) + "\nالفولدر: " + src);
        return 1;
    }
    if (result.failed == 0)
        return 0;
    std::string failures_file;
    try {
        append_failures(failures_block(line, result));
        failures_file = helpers::data_path(BACKUP_FAILURES);
    } catch (const std::exception& e) {
        std::cerr << "معرفتش أكتب أسامي الملفات اللي ماتنسختش: " << common::error_text(e) << "\n";
    }
    tell_person("فيه ملفات ماتنسختش", failed_files_notice(src, dst, result, failures_file));
    return 0;
}

int catch_up()
{
    const std::optional<Jobs> jobs = read_jobs();
    if (!jobs) {
        std::cerr << "قايمة النسخ التلقائي مش مقروءة؛ افتح البرنامج عشان يصلّحها.\n";
        return 1;
    }
    // At logon a disk may come a little later than the session: each job waits a while for
    // its folders before it counts them missing.
    const std::vector<size_t> due = jobs_to_catch_up(*jobs, read_backup_log(), log_time(now()));
    const auto folder = [&](size_t k, const char* which) { return job_text((*jobs)[due[k]], which); };
    int status = 0;
    run_when_ready(
        due.size(),
        [&](size_t k) { return !platform::disk_missing(folder(k, "src")) && !platform::disk_missing(folder(k, "dst")); },
        [&](size_t k) { status = std::max(status, back_up(folder(k, "src"), folder(k, "dst"))); }, catch_up_wait());
    return status;
}

// Before the program's files go: a task left behind would fail every day.
int remove_all_tasks()
{
    const JobsOutcome outcome = DailyJobs(platform::scheduler()).remove_all_tasks();
    std::cerr << outcome.message;
    return outcome.done ? 0 : 1;
}

// Each command of the command line, run.
struct RunCommand {
    int operator()(const CopyFolders& copy) const { return back_up(copy.src, copy.dst); }
    int operator()(const CatchUp&) const { return catch_up(); }
    int operator()(const RemoveDailyBackups&) const { return remove_all_tasks(); }
};

}  // namespace

int FolderShelter::headless(const std::vector<std::string>& args)
{
    const ReadCommand read = read_daily_command(args);
    if (const UsageError* wrong = std::get_if<UsageError>(&read)) {
        std::cerr << wrong->message;
        return 2;
    }
    // The data folder is the entry's to use, before the shell starts up.
    return std::visit(RunCommand{}, std::get<DailyCommand>(read).action);
}

}  // namespace tools_files
