// The last run of a job, as the log tells it.

#include "tools_files/backup/daily/last_run.hpp"

#include <gtest/gtest.h>

#include "tools_files/backup/daily/backup_log.hpp"

namespace {

// Builds a log line by hand: two spaces part the time, the folders and the result. Unlike log_line
// it escapes nothing, so a test can also write lines in the older form.
std::string line(const std::string& when, const std::string& src, const std::string& rest)
{
    return when + "  " + src + " -> /media/u/usb  " + rest + "\r\n";
}

TEST(LastRun, TheTablesTextAndTheFullLine)
{
    // Rows with three counts (copied, unchanged, failed) are runs that copied; the others say in
    // words why nothing was copied. The newest row of /a is of the second kind, /a b begins with
    // the same letters as /a, and /d has no run that copied.
    const std::string log = line("2026-12-12 21:00", "/a", "نسخ 5، متغيرش 0، فشل 0") +
                            line("2026-12-13 21:00", "/a", "نسخ 1، متغيرش 4، فشل 2") +
                            line("2026-12-14 21:00", "/a", "الهارد مش موجود") +
                            line("2026-12-15 21:00", "/a b", "نسخ 9، متغيرش 0، فشل 0") +
                            line("2026-12-15 21:00", "/c", "نسخ 9، متغيرش 0، فشل 0") +
                            line("2026-12-16 21:00", "/c", "الفولدر الأصلي مش موجود") +
                            line("2026-12-17 21:00", "/d", "النسخة اللي قبلها لسه شغالة");
    const auto last = tools_files::last_run(log, "/a", "/media/u/usb");
    ASSERT_TRUE(last);
    EXPECT_EQ(tools_files::last_run_text(*last), "2026-12-14 21:00  الهارد مش موجود");
    // The stored line is the whole log line without its CR LF.
    EXPECT_EQ(last->line, "2026-12-14 21:00  /a -> /media/u/usb  الهارد مش موجود");
    // With true as the last argument, runs that copied nothing are passed over: for /a the row of
    // the 14th is skipped and the 13th is found. Its text gives only the failures; a run with none
    // reads as "تمام".
    const auto copied = tools_files::last_run(log, "/a", "/media/u/usb", true);
    ASSERT_TRUE(copied);
    EXPECT_EQ(tools_files::last_run_text(*copied), "2026-12-13 21:00  فشل 2");
    EXPECT_EQ(tools_files::last_run_text(*tools_files::last_run(log, "/a b", "/media/u/usb")), "2026-12-15 21:00  تمام");
    EXPECT_EQ(tools_files::last_run_text(*tools_files::last_run(log, "/c", "/media/u/usb")),
              "2026-12-16 21:00  الفولدر الأصلي مش موجود");
    EXPECT_EQ(tools_files::last_run_text(*tools_files::last_run(log, "/c", "/media/u/usb", true)),
              "2026-12-15 21:00  تمام");
    EXPECT_EQ(tools_files::last_run_text(*tools_files::last_run(log, "/d", "/media/u/usb")),
              "2026-12-17 21:00  النسخة اللي قبلها لسه شغالة");
    // The only row of /d copied nothing, so asking for a run that copied finds none, just as for
    // /e, which has no row at all.
    EXPECT_FALSE(tools_files::last_run(log, "/d", "/media/u/usb", true));
    EXPECT_FALSE(tools_files::last_run(log, "/e", "/media/u/usb"));
}

// Folders whose names hold what the log escapes or what its line is made of: each job
// finds its own line, written after all the others, and no other job's.
TEST(LastRun, HostileNamesFindTheirOwnRunAndNoOther)
{
    struct Job {
        std::string src, dst;
    };
    // Several rows are built to be mistaken for one another: "/a\\x41" is a real backslash name
    // that would become /aA if read as an escape, and "/a\\x09b" does the same to the tab in
    // "/a\tb". Others put an arrow, a result's text or outer spaces into a folder's name.
    const Job jobs[] = {
        {"/a", "/media/u/usb"},
        {"/a\tb", "/media/u/usb"},
        {"/a\rb", "/media/u/usb"},
        {"/a\nb", "/media/u/usb"},
        {"/a\x7F", "/media/u/usb"},
        {"/a\xC2\x85", "/media/u/usb"},
        {"/a\xE2\x80\xA8", "/media/u/usb"},
        {"/a", "/media/u/usb  نسخ 9، متغيرش 9، فشل 0"},
        {"/a", "/media/u/usb  الهارد مش موجود"},
        {"/a -> /media/u/usb", "/x"},
        {"/a", "/media/u/usb -> /x"},
        {"/a", "-> /x"},
        {"/a\\x41", "/media/u/usb"},
        {"/aA", "/media/u/usb"},
        {"/a\\x09b", "/media/u/usb"},
        {" /a ", "/media/u/usb "},
        {"/a  ", "/media/u/usb"},
    };
    // Every copy in a folder named apart, whose name has the line's separators too.
    tools_files::CopyResult copied;
    copied.apart = true;
    copied.target_root = "/media/u/usb/a  b -> c";
    // Each of the 17 jobs in turn is the one that failed last, and every job is then looked up in
    // that log, 289 lookups in all.
    for (size_t mine = 0; mine < std::size(jobs); ++mine) {
        std::string log;
        for (size_t other = 0; other < std::size(jobs); ++other)
            if (other != mine)
                log += tools_files::log_line(std::tm{}, jobs[other].src, jobs[other].dst, copied);
        tools_files::CopyResult failed = copied;
        failed.failed = 7;
        // tm_year counts from 1900, so the zeroed time of the other lines reads back as 1900 and
        // this one as 1901. A lookup that took a wrong line shows in the year as well as in the
        // failures.
        std::tm later{};
        later.tm_year = 1;
        log += tools_files::log_line(later, jobs[mine].src, jobs[mine].dst, failed);
        for (size_t job = 0; job < std::size(jobs); ++job) {
            const auto run = tools_files::last_run(log, jobs[job].src, jobs[job].dst);
            const std::string which = tools_files::loggable(jobs[job].src + " -> " + jobs[job].dst);
            ASSERT_TRUE(run) << which;
            EXPECT_EQ(run->failed, job == mine ? 7u : 0u) << which << " in the log of " << mine;
            EXPECT_EQ(run->ended.year, job == mine ? 1901 : 1900) << which << " in the log of " << mine;
        }
    }
}

// Lines written before the names were escaped for the line's fields: read as before
// where only one job can have written them.
TEST(LastRun, LinesWrittenBeforeAreReadWhereTheySplitOneWay)
{
    struct Case {
        std::string log_line, src, dst;
        bool found;
    };
    // Where a line can be split in two ways neither job gets it: "/a -> /b -> /media/u/usb" fits
    // both "/a -> /b" and "/b -> /media/u/usb", so both last rows expect nothing. With two sets of
    // counts, the last set is the result and the first belongs to the destination's name.
    const Case cases[] = {
        {line("2026-12-12 21:00", "/my  photos ", "نسخ 1، متغيرش 0، فشل 2"), "/my  photos ", "/media/u/usb", true},
        {line("2026-12-12 21:00", "/a\\x41", "نسخ 1، متغيرش 0، فشل 2"), "/a\\x41", "/media/u/usb", true},
        {line("2026-12-12 21:00", "/a\\x41", "نسخ 1، متغيرش 0، فشل 2"), "/aA", "/media/u/usb", false},
        {line("2026-12-12 21:00", "/a", "نسخ 9، متغيرش 9، فشل 0  نسخ 1، متغيرش 0، فشل 2"), "/a",
         "/media/u/usb  نسخ 9، متغيرش 9، فشل 0", true},
        {line("2026-12-12 21:00", "/a", "نسخ 9، متغيرش 9، فشل 0  نسخ 1، متغيرش 0، فشل 2"), "/a", "/media/u/usb",
         false},
        {line("2026-12-12 21:00", "/a -> /b", "نسخ 1، متغيرش 0، فشل 2"), "/a -> /b", "/media/u/usb", false},
        {line("2026-12-12 21:00", "/a -> /b", "نسخ 1، متغيرش 0، فشل 2"), "/a", "/b -> /media/u/usb", false},
    };
    for (const Case& c : cases) {
        const auto run = tools_files::last_run(c.log_line, c.src, c.dst);
        EXPECT_EQ(run.has_value(), c.found) << c.log_line;
        if (run) {
            // Each line found ends in 2 failures. For the line with two sets of counts this also
            // proves the last one was read, since the first says 0.
            EXPECT_EQ(run->failed, 2u) << c.log_line;
        }
    }
}

}  // namespace
