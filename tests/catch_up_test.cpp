// Which daily backups a logon catches up: a pure function of the job list, the log and the clock.

#include <chrono>
#include <limits>

#include <gtest/gtest.h>

#include "tools_files/backup/daily/catch_up.hpp"
#include "tools_files/backup/daily/last_run.hpp"

namespace {

using tools_files::Jobs;
using tools_files::LogTime;

// Builds one complete log line for the fixed destination /media/u/usb, ending in CRLF. The cases
// that need another destination, or a line cut off before its end, write that text out themselves.
std::string line(const std::string& when, const std::string& src, const std::string& rest)
{
    return when + "  " + src + " -> /media/u/usb  " + rest + "\r\n";
}

TEST(CatchUp, LastDueTime)
{
    // A due time equal to the clock is already due; one minute earlier the answer falls back to
    // the day before.
    EXPECT_EQ(tools_files::last_due("21:00", {2026, 12, 14, 21, 0}), (LogTime{2026, 12, 14, 21, 0}));
    EXPECT_EQ(tools_files::last_due("21:00", {2026, 12, 14, 20, 59}), (LogTime{2026, 12, 13, 21, 0}));
    EXPECT_EQ(tools_files::last_due("7:05", {2026, 12, 14, 8, 0}), (LogTime{2026, 12, 14, 7, 5}));
    // Stepping back a day has to cross the year's end here, and on the next line it lands on 29
    // February, as 2028 is a leap year.
    EXPECT_EQ(tools_files::last_due("23:30", {2027, 1, 1, 0, 10}), (LogTime{2026, 12, 31, 23, 30}));
    EXPECT_EQ(tools_files::last_due("23:30", {2028, 3, 1, 9, 0}), (LogTime{2028, 2, 29, 23, 30}));
}

TEST(CatchUp, OneRunPerJobWhoseLastRunIsOlderThanItsLastDueTime)
{
    // Seen from 9:00 on the 14th, T1 was last due at 21:00 on the 13th and T2 at 7:05 on the 14th.
    // Each expected list below comes from comparing the logged runs with those two times.
    const Jobs jobs = Jobs::parse(R"([
        {"task": "T1", "src": "/a", "dst": "/media/u/usb", "time": "21:00"},
        {"task": "T2", "src": "/b", "dst": "/media/u/usb", "time": "7:05"}
    ])");
    struct Case {
        const char* what;
        std::string log;
        LogTime now;
        // Positions in the job list, not task names; empty when no run is owed.
        std::vector<size_t> due;
    };
    const LogTime morning{2026, 12, 14, 9, 0};
    const std::vector<Case> cases = {
        {"never ran", "", morning, {0, 1}},
        {"both ran at their last time", line("2026-12-13 21:02", "/a", "نسخ 1، متغيرش 0، فشل 0") +
                                            line("2026-12-14 07:05", "/b", "نسخ 0، متغيرش 3، فشل 1"),
         morning, {}},
        {"off for a week: one catch-up each", line("2026-12-06 21:00", "/a", "نسخ 1، متغيرش 0، فشل 0") +
                                                  line("2026-12-07 07:05", "/b", "نسخ 1، متغيرش 0، فشل 0"),
         morning, {0, 1}},
        {"a run that found no disk is no run", line("2026-12-13 21:00", "/a", "الهارد مش موجود") +
                                                   line("2026-12-14 07:06", "/b", "نسخ 1، متغيرش 0، فشل 0"),
         morning, {0}},
        {"the run a minute before its time the day before", line("2026-12-13 20:59", "/a", "نسخ 1، متغيرش 0، فشل 0") +
                                                                line("2026-12-14 07:05", "/b", "نسخ 1، متغيرش 0، فشل 0"),
         morning, {0}},
        {"already caught up after the logon", line("2026-12-14 08:55", "/a", "نسخ 1، متغيرش 0، فشل 0") +
                                                  line("2026-12-14 08:56", "/b", "نسخ 1، متغيرش 0، فشل 0"),
         morning, {}},
        {"another destination's run does not count", line("2026-12-13 21:00", "/a", "نسخ 1، متغيرش 0، فشل 0") +
                                                          "2026-12-14 07:05  /b -> /media/u/other  نسخ 1، متغيرش 0، فشل 0\r\n",
         morning, {1}},
        {"a torn last line is not a run", line("2026-12-13 21:00", "/a", "نسخ 1، متغيرش 0، فشل 0") + "2026-12-14 07:05  /b -> /me",
         morning, {1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools_files::jobs_to_catch_up(jobs, c.log, c.now), c.due) << c.what;

    // A bare number, an object without its other fields and an hour of 25 must yield no run and no
    // error. The log is empty, so a valid job here would be due.
    const Jobs odd = Jobs::parse(R"([7, {"src": "/a"}, {"task": "T", "src": "/a", "dst": "/d", "time": "25:00"}])");
    EXPECT_TRUE(tools_files::jobs_to_catch_up(odd, "", morning).empty());
}

// Jobs whose folders come after logon run as soon as they are there; one whose folders never
// come runs once the wait is over, so that it logs them missing.
TEST(CatchUp, EachJobRunsWhenItsFoldersAreThereOrTheWaitIsOver)
{
    using namespace std::chrono_literals;
    constexpr auto NEVER = std::chrono::milliseconds::max();
    struct Case {
        // Indexed by job, while the bounds below are indexed by place in the run order: in the
        // second case 150ms is the bound of job 1, which runs first, and 600ms that of job 0.
        std::vector<std::chrono::milliseconds> ready_after;
        std::vector<size_t> order;
        std::vector<std::chrono::milliseconds> earliest, latest;
    };
    // A job that is never ready runs once the 600 ms are over, hence its earliest bound. The
    // latest bounds leave 100 to 300 ms for delays in scheduling.
    const tools_files::FolderWait wait{600ms, 20ms};
    const Case cases[] = {
        {{0ms, 0ms}, {0, 1}, {0ms, 0ms}, {100ms, 100ms}},
        {{NEVER, 150ms}, {1, 0}, {150ms, 600ms}, {450ms, 900ms}},
    };
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        const auto elapsed = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        };
        std::vector<size_t> order;
        std::vector<std::chrono::milliseconds> when;
        tools_files::run_when_ready(
            c.ready_after.size(), [&](size_t i) { return elapsed() >= c.ready_after[i]; },
            [&](size_t i) {
                order.push_back(i);
                when.push_back(elapsed());
            },
            wait);
        // Must stop the test on a mismatch: the loop below uses places in the actual order to
        // index the expected bounds, and an extra run would read past their end.
        ASSERT_EQ(order, c.order);
        for (size_t k = 0; k < order.size(); ++k) {
            EXPECT_GE(when[k], c.earliest[k]) << k;
            EXPECT_LE(when[k], c.latest[k]) << k;
        }
    }
}

}  // namespace
