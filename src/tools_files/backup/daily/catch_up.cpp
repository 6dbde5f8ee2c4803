/*
 * Finds the daily jobs whose latest due time passed without a run, and runs a batch of jobs as
 * their folders turn up. jobs_to_catch_up sets each job's last logged run against last_due, which
 * steps back over month and year ends by way of day numbers. run_when_ready knows nothing of jobs
 * or the log: it polls by index, on the calling thread, until each index has run once.
 */
#include "tools_files/backup/daily/catch_up.hpp"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace tools_files {
namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
long days_from_civil(int y, int m, int d)
{
    // January and February count with the year before, so the leap day ends the year: 2024-03-01
    // is day 0 of its year and 19783 in all, and the day before comes back as 2024-02-29.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(long z, int& y, int& m, int& d)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool read_time(const std::string& hhmm, int& hour, int& minute)
{
    const size_t colon = hhmm.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 2 || hhmm.size() != colon + 3)
        return false;
    for (char c : hhmm)
        if (c != ':' && (c < '0' || c > '9'))
            return false;
    hour = std::stoi(hhmm.substr(0, colon));
    minute = std::stoi(hhmm.substr(colon + 1));
    return hour < 24 && minute < 60;
}

}  // namespace

LogTime log_time(const std::tm& t)
{
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min};
}

LogTime last_due(const std::string& hhmm, const LogTime& now)
{
    int hour = 0, minute = 0;
    // The result goes unchecked, so the time must be valid already, as jobs_to_catch_up makes
    // sure; a text with no colon would count as 00:00.
    read_time(hhmm, hour, minute);
    LogTime due{now.year, now.month, now.day, hour, minute};
    if (now < due)
        civil_from_days(days_from_civil(now.year, now.month, now.day) - 1, due.year, due.month, due.day);
    return due;
}

std::vector<size_t> jobs_to_catch_up(const Jobs& jobs, const std::string& log, const LogTime& now)
{
    std::vector<size_t> due_jobs;
    if (!jobs.is_array())
        return due_jobs;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const Jobs& job = jobs[i];
        int hour = 0, minute = 0;
        if (!is_job(job) || !read_time(job_text(job, "time"), hour, minute))
            continue;
        const std::optional<LoggedRun> run = last_run(log, job_text(job, "src"), job_text(job, "dst"), true);
        // Strictly before: a run that ended in the very minute it was due counts as done.
        if (!run || run->ended < last_due(job_text(job, "time"), now))
            due_jobs.push_back(i);
    }
    return due_jobs;
}

FolderWait catch_up_wait()
{
    using namespace std::chrono_literals;
    const char* setting = std::getenv("QUILLNEST_LATE_DISK_WAIT");
    if (setting && *setting) {
        const std::chrono::milliseconds patience(std::atol(setting) * 1000);
        // 40 seconds give a look every 2 seconds; the floor of 10 ms keeps a tiny or zero setting
        // from looping without a pause.
        return {patience, std::max<std::chrono::milliseconds>(patience / 20, 10ms)};
    }
    return {3min, 5s};
}

void run_when_ready(size_t count, const std::function<bool(size_t)>& ready, const std::function<void(size_t)>& run,
                    const FolderWait& wait)
{
    const auto give_up = std::chrono::steady_clock::now() + wait.patience;
    std::vector<bool> done(count, false);
    for (size_t left = count; left > 0;) {
        // Taken once per round, so a round begun after the deadline runs all that is left and ends
        // the loop.
        const bool last_look = std::chrono::steady_clock::now() >= give_up;
        for (size_t i = 0; i < count; ++i) {
            if (done[i] || !(last_look || ready(i)))
                continue;
            // Runs here and now, so a long copy holds up the later jobs and uses up their patience
            // too.
            run(i);
            done[i] = true;
            --left;
        }
        // Never sleeps past the deadline; once it has passed, the negative time returns at once
        // and the last round follows.
        if (left > 0)
            std::this_thread::sleep_for(
                std::min<std::chrono::steady_clock::duration>(wait.every, give_up - std::chrono::steady_clock::now()));
    }
}

}  // namespace tools_files
