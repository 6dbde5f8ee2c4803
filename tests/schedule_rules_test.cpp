// Daily backups: the rules for their times, names and folders.

#include "tools_files/backup/daily/schedule_rules.hpp"

#include <gtest/gtest.h>

namespace {

using platform::PathStyle;

TEST(ScheduleRules, TimesAcceptedAndRefused)
{
    // The hour may have one digit but the minute needs two. The range is checked on the whole
    // hour, so "19:59" passes and "29:00" doesn't. Spaces around the time and digits of other
    // scripts are refused.
    const std::pair<const char*, bool> cases[] = {
        {"21:00", true}, {"7:05", true},   {"07:05", true},  {"0:00", true},   {"23:59", true},
        {"24:00", false}, {"21:5", false}, {"21:60", false}, {"2100", false},  {"21.00", false},
        {"٢١:٠٠", false}, {" 21:00", false}, {"21:00 ", false}, {"123:00", false}, {"", false},
        {"1:5a", false},  {"29:00", false}, {"19:59", true},
    };
    for (const auto& [time, ok] : cases)
        EXPECT_EQ(tools_files::valid_time(time), ok) << "[" << time << "]";
    // Padding touches only a one-digit hour; a full time comes back as it was.
    EXPECT_EQ(tools_files::padded_time("7:05"), "07:05");
    EXPECT_EQ(tools_files::padded_time("21:00"), "21:00");
}

TEST(ScheduleRules, TaskName)
{
    // Only the time of day is set, as the expected name takes nothing else from it: 9, 5 and 7
    // become "090507", two digits each, after the number 3.
    std::tm at{};
    at.tm_hour = 9;
    at.tm_min = 5;
    at.tm_sec = 7;
    EXPECT_EQ(tools_files::task_name(3, at), "Quillnest Backup 3-090507");
}

TEST(ScheduleRules, NextRunIsTodayWhileItsMinuteIsToComeElseTomorrow)
{
    // Takes calendar numbers and turns them into tm's own, where years count from 1900 and months
    // from 0.
    const auto at = [](int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        return t;
    };
    struct Case {
        const char* time;
        std::tm now;
        const char* next;
    };
    // At 20:59 a 21:00 run is still today's, but at 21:00 itself the minute counts as gone and the
    // next is tomorrow's. The last two rows carry the day over the end of a year and of a February
    // of 28 days.
    for (const Case& c : {Case{"21:00", at(2026, 12, 14, 20, 59), "2026-12-14 21:00"},
                          Case{"21:00", at(2026, 12, 14, 21, 0), "2026-12-15 21:00"},
                          Case{"7:05", at(2026, 12, 14, 23, 30), "2026-12-15 07:05"},
                          Case{"0:00", at(2026, 12, 31, 9, 0), "2027-01-01 00:00"},
                          Case{"23:59", at(2027, 2, 28, 23, 59), "2027-03-01 23:59"}})
        EXPECT_EQ(tools_files::next_run_text(c.time, c.now), c.next) << c.time;
}

TEST(ScheduleRules, DestinationInsideTheSource)
{
    struct Case {
        const char* src;
        const char* dst;
        PathStyle style;
        bool inside;
    };
    // The source itself counts as inside. A shared beginning is not enough: "Photos Backup" lies
    // beside "Photos", and a root such as "D:\" already ends in its separator. The style is passed
    // in, so both sets of rules are tested on whichever system runs this.
    const Case cases[] = {
        {R"(D:\Photos)", R"(D:\Photos)", PathStyle::Windows, true},
        {R"(D:\Photos)", R"(D:\Photos\Backup)", PathStyle::Windows, true},
        {R"(D:\Photos\)", R"(D:/Photos/Backup/)", PathStyle::Windows, true},
        {R"(D:\Photos)", R"(D:\Photos Backup)", PathStyle::Windows, false},
        {R"(D:\Photos)", R"(D:\)", PathStyle::Windows, false},
        {R"(D:\Photos)", R"(D:\photos\x)", PathStyle::Windows, false},  // letter case counts
        {R"(D:\)", R"(D:\Backup)", PathStyle::Windows, true},
        {"/home/u/Photos", "/home/u/Photos/2024/..", PathStyle::Posix, true},
        {"/home/u/Photos", "/home/u/PhotosBackup", PathStyle::Posix, false},
        {"/", "/media", PathStyle::Posix, true},
        {"/home/u/Photos", "/home/u", PathStyle::Posix, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools_files::inside_source(c.src, c.dst, c.style), c.inside) << c.src << " | " << c.dst;
}

}  // namespace
