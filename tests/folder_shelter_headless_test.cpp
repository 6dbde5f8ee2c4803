// The program itself, started the way the daily task starts it.

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "platform/utf8_path.hpp"
#include "support/files.hpp"

namespace {

using test::read_file;

class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(platform::fs_path(src));
        std::filesystem::create_directories(dst);
        test::write_file(src + "/a.txt", "a");
        test::write_file(src + "/b.txt", "bb");
    }

    // No DISPLAY: the scheduled run must never need a screen.
    test::ProcessResult run(const std::vector<std::string>& args, const std::string& program = FOLDER_SHELTER_EXE,
                            const std::vector<std::string>& more_env = {})
    {
        std::vector<std::string> env = {"APPDATA=" + home.path(), "HOME=" + home.path(), "PATH=/usr/bin:/bin"};
        env.insert(env.end(), more_env.begin(), more_env.end());
        return test::run_process(program, args, env);
    }

    std::string log() const { return read_file(home / "Quillnest/data/backup_log.txt"); }
    bool has_log() const { return test::exists(home / "Quillnest/data/backup_log.txt"); }

    test::TempDir home;
    test::TempDir work;
    std::string src = work / "ملفات مهمة";
    std::string dst = work / "usb";
};

TEST_F(Headless, CopiesAndAppendsOneLinePerRun)
{
    ASSERT_EQ(run({"--backup", src + "/", dst}).status, 0);
    ASSERT_EQ(run({"--backup", src + "/", dst, "third", "fourth"}).status, 0);
    EXPECT_EQ(read_file(dst + "/ملفات مهمة/b.txt"), "bb");
    // The folders as literal text: a Windows path's backslashes are no escapes.
    const std::string line = std::regex_replace("  " + src + "/ -> " + dst + "  ", std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)");
    const std::regex expected("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}" + line + "نسخ 2، متغيرش 0، فشل 0\r\n" +
                              "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}" + line + "نسخ 0، متغيرش 2، فشل 0\r\n");
    EXPECT_TRUE(std::regex_match(log(), expected)) << log();
}

TEST_F(Headless, MissingSourceStillLogsZeros)
{
    const std::string missing = work / "missing";
    EXPECT_EQ(run({"--backup", missing, dst}).status, 0);
    EXPECT_NE(log().find("  " + missing + " -> " + dst + "  نسخ 0، متغيرش 0، فشل 0\r\n"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(dst));
}

TEST_F(Headless, TooFewFoldersIsAUsageErrorWithoutLogLine)
{
    for (const auto& args : {std::vector<std::string>{"--backup"}, {"--backup", src}}) {
        test::ProcessResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--backup"), std::string::npos);
    }
    EXPECT_FALSE(has_log());
}

TEST_F(Headless, TargetThatCannotBeCreatedFailsWithoutLogLine)
{
    test::write_file(work / "not-a-folder", "");
    test::ProcessResult r = run({"--backup", src, work / "not-a-folder"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(has_log());
}

// The daily run starts fast because the program maps none of the window's libraries.
TEST_F(Headless, DailyRunLoadsNoWindowLibrary)
{
#ifdef _WIN32
    GTEST_SKIP() << "the loader's report is Linux's; on Windows the program runs alone in the next test";
#endif
    test::ProcessResult r = run({"--backup", src, dst}, FOLDER_SHELTER_EXE, {"LD_DEBUG=files"});
    ASSERT_EQ(r.status, 0);
    ASSERT_NE(r.err.find("libc.so"), std::string::npos) << "the loader reported nothing";
    for (const char* library : {"libtk", "libtcl", "libX11", "libcurl", "libgio", "libqpdf", "libturbojpeg"})
        EXPECT_EQ(r.err.find(library), std::string::npos) << library;
}

TEST_F(Headless, WindowRunsInItsPartWhichTheDailyRunDoesNotNeed)
{
#ifndef _WIN32  // Windows needs no display: the window would open
    // Without a display the part is loaded and the toolkit itself says why no window came.
    test::ProcessResult with_part = run({});
    EXPECT_EQ(with_part.status, 1);
    EXPECT_NE(with_part.err.find("display"), std::string::npos) << with_part.err;
#endif

    const std::string alone = work / "FolderShelter";
    std::filesystem::copy_file(platform::fs_path(FOLDER_SHELTER_EXE), platform::fs_path(alone));
    test::ProcessResult without_part = run({}, alone);
    EXPECT_EQ(without_part.status, 1);
    EXPECT_NE(without_part.err.find("FolderShelter-window"), std::string::npos) << without_part.err;
    EXPECT_EQ(run({"--backup", src, dst}, alone).status, 0);
    EXPECT_EQ(read_file(dst + "/ملفات مهمة/a.txt"), "a");
}

}  // namespace
