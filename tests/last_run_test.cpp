// The last run of a job, as the log tells it.

#include "tools_files/backup/daily/last_run.hpp"

#include <gtest/gtest.h>

namespace {

std::string line(const std::string& when, const std::string& src, const std::string& rest)
{
    return when + "  " + src + " -> /media/u/usb  " + rest + "\r\n";
}

TEST(LastRun, TheTablesTextAndTheFullLine)
{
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
    EXPECT_EQ(last->line, "2026-12-14 21:00  /a -> /media/u/usb  الهارد مش موجود");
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
    EXPECT_FALSE(tools_files::last_run(log, "/d", "/media/u/usb", true));
    EXPECT_FALSE(tools_files::last_run(log, "/e", "/media/u/usb"));
}

}  // namespace
