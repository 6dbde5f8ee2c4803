#include "tools_files/backup/backup_log.hpp"

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace {

TEST(BackupLog, LineIsExact)
{
    std::tm ended{};
    ended.tm_year = 2026 - 1900;
    ended.tm_mon = 0;
    ended.tm_mday = 5;
    ended.tm_hour = 7;
    ended.tm_min = 3;
    ended.tm_sec = 59;
    tools_files::CopyResult result{12, 3405, 1, 999, "ignored"};
    EXPECT_EQ(tools_files::log_line(ended, "D:/الصور/", "E:\\", result),
              "2026-01-05 07:03  D:/الصور/ -> E:\\  نسخ 12، متغيرش 3405، فشل 1\r\n");
}

TEST(BackupLog, AppendsAndCreatesWhatIsMissing)
{
    test::TempDir home;
    test::ScopedEnv appdata("APPDATA", home.path().c_str());
    tools_files::append_to_log("one\r\n");
    tools_files::append_to_log("two\r\n");
    EXPECT_EQ(test::read_file(home / "Quillnest/data/backup_log.txt"), "one\r\ntwo\r\n");
}

}  // namespace
