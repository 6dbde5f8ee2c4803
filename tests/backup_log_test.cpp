/*
 * Pins down the exact text of the backup logs: the line for a run, the escaping of paths in it,
 * and the block of failures beneath it. The later tests write real files, with APPDATA pointed at
 * a temporary folder, to check appending and the dropping of old blocks. Expected strings spell
 * out the CRLF endings, which the size arithmetic counts too.
 */
#include "tools_files/backup/daily/backup_log.hpp"

#include <gtest/gtest.h>

#include "common/unicode_text.hpp"
#include "support/files.hpp"
#include "tools_files/backup/copy/copy_failure.hpp"

namespace {

TEST(BackupLog, LineIsExact)
{
    std::tm ended{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 must print as 2026-01. The 59
    // seconds are dropped, not rounded up: the line says 07:03.
    ended.tm_year = 2026 - 1900;
    ended.tm_mon = 0;
    ended.tm_mday = 5;
    ended.tm_hour = 7;
    ended.tm_min = 3;
    ended.tm_sec = 59;
    // Just 12, 3405 and 1 may show in the line; 999 and "ignored" are there to prove that those
    // fields stay out.
    tools_files::CopyResult result{12, 3405, 1, 999, 0, "ignored", {}, ""};
    EXPECT_EQ(tools_files::log_line(ended, "D:/الصور/", "E:\\", result),
              "2026-01-05 07:03  D:/الصور/ -> E:\\  نسخ 12، متغيرش 3405، فشل 1\r\n");
    // Names keep their single spaces and backslashes; what could end their field is escaped.
    EXPECT_EQ(tools_files::log_line(ended, "/my  photos -> old ", "E:\\x41 b", result),
              "2026-01-05 07:03  /my\\x20\\x20photos\\x20-> old\\x20 -> E:\\x5Cx41 b  نسخ 12، متغيرش 3405، فشل 1\r\n");
}

// One run, one line of valid UTF-8, whatever bytes the paths hold.
TEST(BackupLog, PathsAreEscapedOntoOneLineOfValidUtf8)
{
    struct Case {
        std::string path, logged;
    };
    // Broken UTF-8 is escaped byte by byte, so the overlong pair C0 AF becomes two escapes. U+0085
    // and U+2028 are valid but can end a line, so they are escaped as well, while the four-byte
    // emoji stays.
    const Case cases[] = {
        {"D:\\الصور\\2024", "D:\\الصور\\2024"},
        {"/home/sara/a\nb", "/home/sara/a\\x0Ab"},
        {"cr\rtab\tdel\x7F", "cr\\x0Dtab\\x09del\\x7F"},
        {"latin1 caf\xe9!", "latin1 caf\\xE9!"},
        {"cut \xd8", "cut \\xD8"},
        {"overlong \xc0\xaf, surrogate \xed\xa0\x80", "overlong \\xC0\\xAF, surrogate \\xED\\xA0\\x80"},
        {"next line \xc2\x85, separator \xe2\x80\xa8", "next line \\xC2\\x85, separator \\xE2\\x80\\xA8"},
        {"emoji \xf0\x9f\x93\x81 kept", "emoji \xf0\x9f\x93\x81 kept"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tools_files::loggable(c.path), c.logged) << c.logged;
        const std::string line = tools_files::log_line(std::tm{}, c.path, c.path, tools_files::CopyResult{});
        EXPECT_TRUE(common::is_valid_utf8(line)) << c.logged;
        // The first CR or LF has to be the closing pair itself, two bytes from the end.
        EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 2) << c.logged;
    }
}

TEST(BackupLog, AppendsAndCreatesWhatIsMissing)
{
    // The folder starts without Quillnest/data, so the first append has to create it and the
    // second has to keep the first line.
    test::TempDir home;
    test::ScopedEnv appdata("APPDATA", home.path().c_str());
    tools_files::append_to_log("one\r\n");
    tools_files::append_to_log("two\r\n");
    EXPECT_EQ(test::read_file(home / "Quillnest/data/backup_log.txt"), "one\r\ntwo\r\n");
}

// Each failure under the run's log line, its path made loggable, its cause in words; the
// failed files without a name, or beyond what the block may hold, counted at the end.
TEST(FailuresFile, BlockNamesEachFailureUnderTheRunsLine)
{
    using tools_files::FailureKind;
    const std::string line = "2026-01-05 07:03  /home/sara/صور -> /media/usb  نسخ 1، متغيرش 0، فشل 5\r\n";
    // Five files failed but three are named below, so the block must end by counting the other 2.
    tools_files::CopyResult result{1, 0, 5, 1, 0, "/media/usb/صور", {}, ""};
    result.failures = {
        {"رحلة/pipe", FailureKind::not_a_file, {}},
        {"a\nb.txt", FailureKind::in_the_way, {}},
        {"c.txt", FailureKind::system_error, std::make_error_code(std::errc::permission_denied)},
    };
    const std::string named = "  رحلة/pipe  ده مش ملف عادي (اختصار لحاجة مش موجودة أو جهاز)\r\n"
                              "  a\\x0Ab.txt  فيه فولدر أو اختصار بنفس الاسم واقف في مكان النسخة\r\n"
                              "  c.txt  " + tools_files::failure_cause(result.failures[2]) + "\r\n";
    EXPECT_EQ(tools_files::failures_block(line, result), line + named + "  و 2 كمان\r\n");

    // Each offset lies just past a line's newline. A limit of second - 1 bytes after the run's
    // line is one short of holding two failures, so one is named and 5 - 1 = 4 are counted.
    const size_t first = named.find('\n') + 1;
    const size_t second = named.find('\n', first) + 1;
    EXPECT_EQ(tools_files::failures_block(line, result, line.size() + second - 1),
              line + named.substr(0, first) + "  و 4 كمان\r\n");
    result.failures.clear();
    EXPECT_EQ(tools_files::failures_block(line, result), line + "  5 ملفات أساميهم مش متسجلة\r\n");
}

TEST(FailuresFile, KeepsTheNewestWholeBlocksWithinItsLimit)
{
    test::TempDir home;
    test::ScopedEnv appdata("APPDATA", home.path().c_str());
    const std::string a = "2026-01-01 21:00  /a -> /b  نسخ 0، متغيرش 0، فشل 1\r\n  x  y\r\n";
    const std::string b = "2026-01-02 21:00  /a -> /b  نسخ 0، متغيرش 0، فشل 1\r\n  x  y\r\n";
    const std::string c = "2026-01-03 21:00  /a -> /b  نسخ 0، متغيرش 0، فشل 1\r\n  x  y\r\n";
    // The three blocks have the same size, s, and the limit is 3s - 1: two fit, and adding the
    // third must push out the oldest one whole.
    const size_t limit = a.size() + b.size() + c.size() - 1;
    for (const std::string& block : {a, b})
        tools_files::append_failures(block, limit);
    const std::string file = home / "Quillnest/data/backup_failures.txt";
    EXPECT_EQ(test::read_file(file), a + b);
    tools_files::append_failures(c, limit);
    EXPECT_EQ(test::read_file(file), b + c);
    // Only one byte is left beside the new text, so neither older block can stay.
    tools_files::append_failures(a + b, a.size() + b.size() + 1);
    EXPECT_EQ(test::read_file(file), a + b) << "a block alone at the limit";
}

}  // namespace
