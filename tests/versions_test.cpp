#include "tools_files/backup/versions/versions.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/text/utf8_path.hpp"

#include "support/backup_versions.hpp"
#include "support/files.hpp"

namespace {

using tools_files::calendar_day;
using tools_files::CalendarDay;

// The date must be in the form the folder parser takes, as the optional is dereferenced without a
// check.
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
    // A run whose clock was behind the newest run's: one second after it, its clock beside.
    at.tm_mday = 4, at.tm_hour = 9;
    EXPECT_EQ(tools_files::run_folder_name_after("2026-12-31 23-59-59", at),
              "2027-01-01 00-00-00 (الساعة 2026-01-04 09-03-09)");
    EXPECT_EQ(tools_files::run_folder_day("2027-01-01 00-00-00 (الساعة 2026-01-04 09-03-09)"),
              calendar_day(2026, 1, 4)) << "the day of its clock";
    EXPECT_EQ(tools_files::in_run_order({"2026-01-05 07-03-10 (الساعة 2026-01-04 09-03-09)", "2026-01-05 07-03-09 (10)",
                                         "ملاحظاتي", "2026-01-05 07-03-09", "2026-01-05 07-03-09 (2)"}),
              (std::vector<std::string>{"2026-01-05 07-03-09", "2026-01-05 07-03-09 (2)", "2026-01-05 07-03-09 (10)",
                                        "2026-01-05 07-03-10 (الساعة 2026-01-04 09-03-09)"}));
    EXPECT_EQ(calendar_day(1970, 1, 1), 0);
    EXPECT_EQ(calendar_day(2024, 3, 1) - calendar_day(2024, 2, 28), 2) << "a leap year";
}

TEST(Versions, EveryVersionForAMonthThenOneAWeekForAYearThenOneAMonthAndTheNewestAlways)
{
    // Thirty days back from here is 2026-11-15 and 365 days back is 2025-12-15, the edges the
    // cases below sit on.
    const CalendarDay today = day("2026-12-15");  // a Tuesday
    struct Case {
        const char* what;
        std::vector<const char*> made;
        std::vector<bool> kept;
    };
    // Versions go in oldest first, and each flag answers for the version at the same index. Most
    // cases end with 2026-12-14, so that the rule for the newest protects that one and not the
    // version under test. The week runs Monday to Sunday: 2026-11-14 and 2026-11-15 are a Saturday
    // and Sunday of one week, so the older gives way. 2025-12-14 and 2025-12-20 fall in different
    // weeks but one month, and the first goes because at 366 days the monthly rule already holds
    // for it.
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
    // The rule works on each path by itself, not on whole run folders. In the October week a.txt
    // has three versions and keeps that of the 7th, sub/b.txt keeps the 7th over the 5th, and
    // sub/c.txt stays in the folder of the 5th because no later run holds it. In June 2025 a.txt
    // of the 2nd gives way to the 20th, while d/e.txt beside it stays.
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
    // The whole list is compared, so a file wrongly removed and a file wrongly kept both show.
    EXPECT_EQ(left, (std::vector<std::string>{
                        "2025-05-01 21-00-00/f.txt", "2025-06-02 21-00-00/d/e.txt", "2025-06-20 21-00-00/a.txt",
                        "2026-10-05 21-00-00/sub/c.txt", "2026-10-07 21-00-00/a.txt", "2026-10-07 21-00-00/sub/b.txt",
                        "2026-12-10 21-00-00/a.txt", "ملاحظاتي/a.txt", "ملاحظاتي/b.txt"}));
    // The list above names files, not folders, so an empty run folder would go unnoticed without
    // this check.
    EXPECT_FALSE(test::exists(versions + "/2026-10-06 21-00-00")) << "a run's folder left empty goes";
}

// Each run thins only the weeks and months where a run's folder reached a rule's age since
// the versions were last thinned: those before stand as that thinning left them.
TEST(Versions, ThinningLooksOnlyAtWhatCameOfAgeSinceItLastRan)
{
    test::TempDir dst;
    const std::string versions = dst / tools_files::versions_name("الصور");
    // 2026-11-13 and 2026-11-14 share a week. The 14th was 30 days old on 2026-12-14 and is 31 on
    // the 15th, so that week has news for today's run; the October week had passed the limit long
    // before.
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
    // The last argument is the day of the previous thinning. The October pair would lose its older
    // file under the rule, so its survival shows that the week was passed over.
    tools_files::thin_versions(*destination, "الصور", day("2026-12-15"), day("2026-12-14"));
    EXPECT_TRUE(test::exists(versions + "/2026-10-05 21-00-00/a.txt")) << "left as an earlier thinning left it";
    EXPECT_FALSE(test::exists(versions + "/2026-11-13 21-00-00")) << "its week came of age today";
    tools_files::thin_versions(*destination, "الصور", day("2026-12-15"));
    EXPECT_FALSE(test::exists(versions + "/2026-10-05 21-00-00")) << "with no day given, every week is looked at";
}

// Runs of one copy, each with the time its clock said, and whether it replaced a.txt
// (its version then holds the run's time, as the clock told it or truly).
struct ClockedRun {
    std::string clock;
    std::string truly;
    bool replaces = true;
};

std::tm clock_at(const std::string& text)
{
    std::tm at{};
    std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &at.tm_year, &at.tm_mon, &at.tm_mday, &at.tm_hour, &at.tm_min);
    at.tm_year -= 1900, at.tm_mon -= 1;
    return at;
}

// Runs a day apart at 21:00, from `first` on, their clocks right.
std::vector<ClockedRun> daily(const char* first, int count)
{
    using namespace std::chrono;
    std::vector<ClockedRun> runs;
    const std::tm start = clock_at(first);
    const sys_days from{year{start.tm_year + 1900} / (start.tm_mon + 1) / start.tm_mday};
    for (int k = 0; k < count; ++k) {
        const year_month_day at{from + std::chrono::days{k}};
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02u-%02u 21:00", static_cast<int>(at.year()),
                      static_cast<unsigned>(at.month()), static_cast<unsigned>(at.day()));
        runs.push_back({text, text});
    }
    return runs;
}

std::vector<ClockedRun> operator+(std::vector<ClockedRun> runs, const std::vector<ClockedRun>& more)
{
    runs.insert(runs.end(), more.begin(), more.end());
    return runs;
}

// Each run as the program runs it: it makes its folder with the copy it replaces, then thins.
class ClockedRuns : public ::testing::Test {
protected:
    // The versions of a.txt left, oldest run first, each holding its run's true time.
    std::vector<std::string> run(const std::vector<ClockedRun>& runs)
    {
        auto destination = std::make_shared<const platform::Folder>(*platform::Folder::open(dst.path()));
        for (const ClockedRun& r : runs) {
            tools_files::RunVersions versions(destination, "الصور", clock_at(r.clock));
            if (r.replaces) {
                const std::vector<std::string> before = test::run_folders(dst.path(), "الصور");
                std::error_code ec;
                versions.folder_for({}, ec);
                for (const std::string& made : test::run_folders(dst.path(), "الصور"))
                    if (std::find(before.begin(), before.end(), made) == before.end())
                        test::write_file(test::versions_folder(dst.path(), "الصور") + "/" + made + "/a.txt", r.truly);
            }
            versions.thin();
        }
        return test::versions_of(dst.path(), "الصور", "a.txt");
    }

    test::TempDir dst;
};

// The order of versions is the order of runs, not of the clocks: of a week's versions
// the one made last stays.
TEST_F(ClockedRuns, AClockSetBackKeepsTheVersionMadeLast)
{
    struct Case {
        const char* what;
        std::vector<ClockedRun> runs;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"set back a day, then 40 days later and the day after",
         {{"2026-12-14 21:00", "A"}, {"2026-12-15 21:00", "B"}, {"2026-12-14 22:00", "C"}, {"2027-01-24 21:00", "D"},
          {"2027-01-25 21:00", "E"}},
         {"C", "D", "E"}},
        {"the hour that the fall back repeats, then 37 days later and the day after",
         {{"2026-10-25 02:40", "A"}, {"2026-10-25 02:10", "B"}, {"2026-12-01 21:00", "C"}, {"2026-12-02 21:00", "D"}},
         {"B", "C", "D"}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(platform::fs_path(test::versions_folder(dst.path(), "الصور")));
        EXPECT_EQ(run(c.runs), c.kept) << c.what;
    }
}

// A run that jumps far ahead removes nothing that the right clock keeps, and a run after
// it with the right clock thins as though the clock had always been right; after three
// weeks away the age rule thins as it always did, after longer from the next run on.
TEST_F(ClockedRuns, AClockFarAheadRemovesNothingTheRightClockKeeps)
{
    struct Case {
        const char* what;
        std::vector<ClockedRun> runs;
    };
    const std::vector<ClockedRun> month = daily("2026-11-01 21:00", 33);
    const Case cases[] = {
        {"14 months ahead", month + std::vector<ClockedRun>{{"2028-02-04 21:00", "2026-12-04 21:00"}}},
        {"14 months ahead, then right again for 40 days",
         month + std::vector<ClockedRun>{{"2028-02-04 21:00", "2026-12-04 21:00"}} + daily("2026-12-05 21:00", 40)},
        {"three weeks away", month + daily("2026-12-24 21:00", 1)},
        {"two months away, the first run back replacing nothing",
         month + std::vector<ClockedRun>{{"2027-02-03 21:00", "2027-02-03 21:00", false}} +
             daily("2027-02-04 21:00", 1)},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(platform::fs_path(test::versions_folder(dst.path(), "الصور")));
        std::vector<CalendarDay> days;
        std::vector<std::string> made;
        for (const ClockedRun& r : c.runs)
            if (r.replaces) {
                days.push_back(day(r.truly.substr(0, 10).c_str()));
                made.push_back(r.truly);
            }
        const std::vector<bool> keep = tools_files::versions_to_keep(days, day(c.runs.back().truly.substr(0, 10).c_str()));
        std::vector<std::string> kept;
        for (size_t k = 0; k < made.size(); ++k)
            if (keep[k])
                kept.push_back(made[k]);
        const std::vector<std::string> left = run(c.runs);
        if (c.runs.back().clock == c.runs.back().truly) {
            EXPECT_EQ(left, kept) << c.what << ": as the right clock keeps them";
        }
        std::vector<std::string> lost;
        for (const std::string& version : kept)
            if (std::find(left.begin(), left.end(), version) == left.end())
                lost.push_back(version);
        EXPECT_EQ(lost, std::vector<std::string>{}) << c.what << ": removed, though the right clock keeps them";
    }
}

// The person's "remove the oldest now": the oldest versions that a later one stands for
// go, a run's folder at a time; the newest earlier version of a file never does.
TEST(Versions, RemovingTheOldestNeverTakesAFilesNewestVersion)
{
    test::TempDir dst;
    const std::string versions = dst / tools_files::versions_name("الصور");
    // The contents differ in length so that the byte counts tell which file went: 5 + 1 + 7 + 2 +
    // 5 = 20.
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

    // The return value is the number of bytes freed. The first call deals with the folder of the
    // 1st, where a.txt has a later version on the 5th.
    EXPECT_EQ(tools_files::remove_oldest_versions(*destination, "الصور"), 5u) << "the first a.txt";
    EXPECT_TRUE(test::exists(versions + "/2026-12-01 21-00-00/b.txt")) << "b's only version";
    // The folder of the 1st now holds nothing that may go, so the call moves on to the 5th; a.txt
    // there has become the newest and stays.
    EXPECT_EQ(tools_files::remove_oldest_versions(*destination, "الصور"), 2u) << "the first c.txt";
    EXPECT_FALSE(test::exists(versions + "/2026-12-05 21-00-00/sub")) << "its emptied folder goes";
    EXPECT_EQ(tools_files::remove_oldest_versions(*destination, "الصور"), 0u) << "each version left is the newest";
    // What remains is b.txt with 1 byte, the later a.txt with 7 and the later c.txt with 5.
    EXPECT_EQ(tools_files::versions_size(*destination, "الصور"), 13u);
}

}  // namespace
