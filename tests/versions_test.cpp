#include "tools_files/backup/versions.hpp"

#include <gtest/gtest.h>

namespace {

using tools_files::calendar_day;
using tools_files::CalendarDay;

CalendarDay day(const char* date)
{
    return *tools_files::run_folder_day(std::string(date) + " 21-00-00");
}

TEST(Versions, RunFoldersSortByTimeAndNameTheirDay)
{
    std::tm at{};
    at.tm_year = 126, at.tm_mon = 0, at.tm_mday = 5, at.tm_hour = 7, at.tm_min = 3, at.tm_sec = 9;
    EXPECT_EQ(tools_files::run_folder_name(at), "2026-01-05 07-03-09");
    EXPECT_EQ(tools_files::run_folder_day("2026-01-05 07-03-09"), calendar_day(2026, 1, 5));
    EXPECT_EQ(tools_files::run_folder_day("2026-01-05 07-03-09 (2)"), calendar_day(2026, 1, 5));
    EXPECT_EQ(tools_files::run_folder_day("ملاحظاتي"), std::nullopt);
    EXPECT_EQ(calendar_day(1970, 1, 1), 0);
    EXPECT_EQ(calendar_day(2024, 3, 1) - calendar_day(2024, 2, 28), 2) << "a leap year";
}

TEST(Versions, EveryVersionForAMonthThenOneAWeekForAYearThenOneAMonthAndTheNewestAlways)
{
    const CalendarDay today = day("2026-12-15");  // a Tuesday
    struct Case {
        const char* what;
        std::vector<const char*> made;
        std::vector<bool> kept;
    };
    const Case cases[] = {
        {"within 30 days: all", {"2026-11-15", "2026-12-01", "2026-12-14"}, {true, true, true}},
        {"older, one week: its last", {"2026-10-05", "2026-10-07", "2026-12-14"}, {false, true, true}},
        {"a Sunday and the Monday after", {"2026-10-04", "2026-10-05", "2026-12-14"}, {true, true, true}},
        {"31 days and 30 days old in one week", {"2026-11-14", "2026-11-15", "2026-12-14"}, {false, true, true}},
        {"older than a year, one month: its last", {"2025-06-02", "2025-06-20", "2025-07-01", "2026-12-14"},
         {false, true, true, true}},
        {"366 and 360 days old in one month", {"2025-12-14", "2025-12-20", "2026-12-14"}, {false, true, true}},
        {"the newest stays, however old", {"2024-01-10", "2024-01-20"}, {false, true}},
        {"one version", {"2020-02-02"}, {true}},
    };
    for (const Case& c : cases) {
        std::vector<CalendarDay> days;
        for (const char* made : c.made)
            days.push_back(day(made));
        EXPECT_EQ(tools_files::versions_to_keep(days, today), c.kept) << c.what;
    }
}

}  // namespace
