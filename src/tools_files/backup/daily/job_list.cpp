/*
 * Keeps the job list as a JSON array on disk and turns other sources into the same form. Reading
 * separates an absent list, which is empty, from an unusable one, which is nothing; a caller can
 * then move the bad file aside, rebuild the jobs from the scheduler's tasks and save them.
 */
#include "tools_files/backup/daily/job_list.hpp"

#include <cstdio>
#include <filesystem>
#include "helpers/data_files.hpp"
#include "platform/private_files.hpp"
#include "platform/text/bounded_json.hpp"
#include "platform/text/utf8_path.hpp"
#include "tools_files/backup/daily/daily_command_line.hpp"

namespace tools_files {

Jobs make_job(const std::string& task, const std::string& src, const std::string& dst, const std::string& time)
{
    Jobs job = Jobs::object();
    job["task"] = task;
    job["src"] = src;
    job["dst"] = dst;
    job["time"] = time;
    return job;
}

std::string job_text(const Jobs& job, const char* key)
{
    const auto it = job.find(key);
    return it != job.end() && it->is_string() ? it->get<std::string>() : "";
}

bool is_job(const Jobs& entry)
{
    // The order matters: the type and the key are checked before the const lookup, which must not
    // be given a missing key.
    return entry.is_object() && entry.contains("task") && entry["task"].is_string();
}

std::optional<Jobs> read_jobs()
{
    try {
        // A list that is a link or another user's is not read: it names what the runs copy.
        const std::string path = helpers::data_path(JOBS_FILE);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link is not mistaken for an absent
        // list. Other errors go into `ec` and fall through to the read.
        if (std::filesystem::symlink_status(platform::fs_path(path), ec).type() == std::filesystem::file_type::not_found)
            return Jobs::array();
        const std::string text = platform::read_private_file(path);
        // The parser would skip a byte-order mark; the file never has one, so it is damage.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0)
            return std::nullopt;
        std::optional<Jobs> jobs = platform::parse_bounded_json<Jobs>(text);
        if (!jobs || !jobs->is_array())
            return std::nullopt;
        return jobs;
    } catch (...) {
        // A failure to find the path or read the file ends as "nothing", so callers need no
        // handler of their own.
        return std::nullopt;
    }
}

std::string keep_jobs_aside(const std::tm& now)
{
    const std::string path = helpers::data_path(JOBS_FILE);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                  now.tm_hour, now.tm_min, now.tm_sec);
    std::string aside = path + ".unreadable-" + stamp;
    // The stamp only goes down to seconds, so a second file kept in the same second gets "-2", the
    // next "-3".
    for (int n = 2; std::filesystem::exists(platform::fs_path(aside)); ++n)
        aside = path + ".unreadable-" + stamp + "-" + std::to_string(n);
    std::filesystem::rename(platform::fs_path(path), platform::fs_path(aside));
    return aside;
}

void save_jobs(const Jobs& jobs)
{
    helpers::save_json(JOBS_FILE, jobs);
}

Jobs jobs_from_tasks(const std::vector<platform::ScheduledTask>& tasks)
{
    Jobs jobs = Jobs::array();
    for (const platform::ScheduledTask& task : tasks) {
        const std::optional<DailyCommand> command = daily_command_of(task.args);
        // A task whose arguments do not parse, or parse to an action other than copying, gives a
        // null pointer and is left out.
        if (const CopyFolders* copy = command ? std::get_if<CopyFolders>(&command->action) : nullptr)
            jobs.push_back(make_job(task.name, copy->src, copy->dst, task.hhmm));
    }
    return jobs;
}

}  // namespace tools_files
