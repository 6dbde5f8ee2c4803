#include "tools_files/backup/versions/versions.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/text/utf8_path.hpp"

#include "support/files.hpp"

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

// Files of runs older than a month go where a newer version of the same week (or month,
// past a year) is kept; the folders they leave empty go with them, a folder of the
// person's own stays as it is.
TEST(Versions, ThinningRemovesWhatTheRuleLetsGoAndTheFoldersLeftEmpty)
{
    test::TempDir dst;
    const std::string versions = dst / tools_files::versions_name("الصور");
    const char* made[] = {
        "2026-12-10 21-00-00/a.txt",                                                   // this month
        "2026-10-07 21-00-00/a.txt", "2026-10-07 21-00-00/sub/b.txt",                   // one week:
        "2026-10-06 21-00-00/a.txt",                                                   // its last
        "2026-10-05 21-00-00/a.txt", "2026-10-05 21-00-00/sub/b.txt", "2026-10-05 21-00-00/sub/c.txt",  // stay
        "2025-06-20 21-00-00/a.txt", "2025-06-02 21-00-00/a.txt", "2025-06-02 21-00-00/d/e.txt",  // a month
        "2025-05-01 21-00-00/f.txt",                                                   // the newest of f
        "ملاحظاتي/a.txt", "ملاحظاتي/b.txt",                                             // the person's own
    };
    for (const char* file : made) {
        std::filesystem::create_directories(platform::fs_path(versions + "/" + file).parent_path());
        test::write_file(versions + "/" + file, file);
    }
    const std::optional<platform::Folder> destination = platform::Folder::open(dst.path());
    ASSERT_TRUE(destination);
    tools_files::thin_versions(*destination, "الصور", day("2026-12-15"));

    std::vector<std::string> left;
    for (const auto& [path, content] : test::tree_contents(versions))
        left.push_back(path);
    EXPECT_EQ(left, (std::vector<std::string>{
                        "2025-05-01 21-00-00/f.txt", "2025-06-02 21-00-00/d/e.txt", "2025-06-20 21-00-00/a.txt",
                        "2026-10-05 21-00-00/sub/c.txt", "2026-10-07 21-00-00/a.txt", "2026-10-07 21-00-00/sub/b.txt",
                        "2026-12-10 21-00-00/a.txt", "ملاحظاتي/a.txt", "ملاحظاتي/b.txt"}));
    EXPECT_FALSE(test::exists(versions + "/2026-10-06 21-00-00")) << "a run's folder left empty goes";
}

// Each run thins only the weeks and months where a run's folder reached a rule's age since
// the versions were last thinned: those before stand as that thinning left them.
TEST(Versions, ThinningLooksOnlyAtWhatCameOfAgeSinceItLastRan)
{
    test::TempDir dst;
    const std::string versions = dst / tools_files::versions_name("الصور");
    const char* made[] = {
        "2026-10-05 21-00-00/a.txt", "2026-10-07 21-00-00/a.txt",  // a week long past 30 days
        "2026-11-13 21-00-00/a.txt", "2026-11-14 21-00-00/a.txt",  // 31 days old today
    };
    for (const char* file : made) {
        std::filesystem::create_directories(platform::fs_path(versions + "/" + file).parent_path());
        test::write_file(versions + "/" + file, file);
    }
    const std::optional<platform::Folder> destination = platform::Folder::open(dst.path());
    ASSERT_TRUE(destination);
    tools_files::thin_versions(*destination, "الصور", day("2026-12-15"), day("2026-12-14"));
    EXPECT_TRUE(test::exists(versions + "/2026-10-05 21-00-00/a.txt")) << "left as an earlier thinning left it";
    EXPECT_FALSE(test::exists(versions + "/2026-11-13 21-00-00")) << "its week came of age today";
    tools_files::thin_versions(*destination, "الصور", day("2026-12-15"));
    EXPECT_FALSE(test::exists(versions + "/2026-10-05 21-00-00")) << "with no day given, every week is looked at";
}

// The person's "remove the oldest now": the oldest versions that a later one stands for
// go, a run's folder at a time; the newest earlier version of a file never does.
TEST(Versions, RemovingTheOldestNeverTakesAFilesNewestVersion)
{
    test::TempDir dst;
    const std::string versions = dst / tools_files::versions_name("الصور");
    const std::pair<const char*, std::string> made[] = {
        {"2026-12-01 21-00-00/a.txt", "aaaaa"},     {"2026-12-01 21-00-00/b.txt", "b"},
        {"2026-12-05 21-00-00/a.txt", "aaaaaaa"},   {"2026-12-05 21-00-00/sub/c.txt", "cc"},
        {"2026-12-09 21-00-00/sub/c.txt", "ccccc"},
    };
    for (const auto& [file, content] : made) {
        std::filesystem::create_directories(platform::fs_path(versions + "/" + file).parent_path());
        test::write_file(versions + "/" + file, content);
    }
    const std::optional<platform::Folder> destination = platform::Folder::open(dst.path());
    ASSERT_TRUE(destination);
    EXPECT_EQ(tools_files::versions_size(*destination, "الصور"), 20u);

    EXPECT_EQ(tools_files::remove_oldest_versions(*destination, "الصور"), 5u) << "the first a.txt";
    EXPECT_TRUE(test::exists(versions + "/2026-12-01 21-00-00/b.txt")) << "b's only version";
    EXPECT_EQ(tools_files::remove_oldest_versions(*destination, "الصور"), 2u) << "the first c.txt";
    EXPECT_FALSE(test::exists(versions + "/2026-12-05 21-00-00/sub")) << "its emptied folder goes";
    EXPECT_EQ(tools_files::remove_oldest_versions(*destination, "الصور"), 0u) << "each version left is the newest";
    EXPECT_EQ(tools_files::versions_size(*destination, "الصور"), 13u);
}

}  // namespace
