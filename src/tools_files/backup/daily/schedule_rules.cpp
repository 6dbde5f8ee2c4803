/*
 * Checks the typed time of a daily backup, derives its next run and task name, and tests whether a
 * destination falls within its source. The functions are pure text and calendar work with no
 * shared state; the time must pass the check before the next run is computed, because that step
 * converts its parts to numbers unchecked.
 */
#include "tools_files/backup/daily/schedule_rules.hpp"

#include <cstdio>
#include <ctime>
#include <tuple>

#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/folder_shelter.hpp"

namespace tools_files {
namespace {

bool digit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

bool valid_time(const std::string& time)
{
    // ([01]?\d|2[0-3]):[0-5]\d, the whole text
    const size_t colon = time.find(':');
    // Exactly two characters must follow the first colon: "7:05" has size 4 and its colon at 1,
    // leaving 3 with the colon counted.
    if (colon == std::string::npos || time.size() - colon != 3)
        return false;
    const std::string hour = time.substr(0, colon);
    const bool hour_ok = (hour.size() == 1 && digit(hour[0])) ||
                         (hour.size() == 2 && (hour[0] == '0' || hour[0] == '1') && digit(hour[1])) ||
                         (hour.size() == 2 && hour[0] == '2' && hour[1] >= '0' && hour[1] <= '3');
    return hour_ok && time[colon + 1] >= '0' && time[colon + 1] <= '5' && digit(time[colon + 2]);
}

std::string padded_time(const std::string& time)
{
    return time.size() >= 5 ? time : std::string(5 - time.size(), '0') + time;
}

std::string next_run_text(const std::string& time, const std::tm& now)
{
    const size_t colon = time.find(':');
    std::tm next = now;
    next.tm_hour = std::stoi(time.substr(0, colon));
    next.tm_min = std::stoi(time.substr(colon + 1));
    next.tm_sec = 0;
    // The current minute counts as gone: at 07:05:00 a job for "7:05" is given tomorrow.
    if (std::tie(next.tm_hour, next.tm_min) <= std::tie(now.tm_hour, now.tm_min))
        ++next.tm_mday;
    // The calendar's own arithmetic carries the day over a month's or a year's end.
    next.tm_isdst = -1;
    // Called for its effect on `next`, which it normalises: 32 January becomes 1 February. The -1
    // above makes it work out daylight saving for the new date instead of keeping today's.
    std::mktime(&next);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", next.tm_year + 1900, next.tm_mon + 1, next.tm_mday,
                  next.tm_hour, next.tm_min);
    return text;
}

std::string task_name(size_t number, const std::tm& registered)
{
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d%02d%02d", registered.tm_hour, registered.tm_min, registered.tm_sec);
    // Number 3 registered at 09:05:07 gives the ending "3-090507".
    return std::string(FolderShelter::TASK_PREFIX) + " " + std::to_string(number) + "-" + clock;
}

bool inside_source(const std::string& src, const std::string& dst, platform::PathStyle style)
{
    const std::string s = normalise_path(src, style);
    const std::string d = normalise_path(dst, style);
    if (d == s)
        return true;
    const char separator = style == platform::PathStyle::Windows ? '\\' : '/';
    // A root such as "/" or "D:\" already ends with its separator.
    const std::string prefix = s.back() == separator ? s : s + separator;
    // The closing separator keeps "/data/photos2" from counting as inside "/data/photos".
    return d.starts_with(prefix);
}

}  // namespace tools_files
