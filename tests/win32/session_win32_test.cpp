// Wine's registry and files: the Run key, the job lock, code page 1256.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/session.hpp"
#include "platform/wide_text_win32.hpp"
#include "support/files.hpp"
#include "win32/stand_ins.hpp"

namespace {

using platform::wide_from_utf8;

// The Run key's value `name` as the shell reads it at logon; empty when absent.
std::string run_value(const std::string& name)
{
    // `size` counts bytes, not characters: 4096 for these 2048 two-byte characters. A value that
    // doesn't fit makes the call fail and reads as empty, as does one that isn't REG_SZ.
    wchar_t data[2048] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                     wide_from_utf8(name).c_str(), RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return "";
    return platform::utf8_from_wide(data);
}

TEST(RunKey, WrittenReadBackAndRemoved)
{
    const std::string name = "Quillnest مستخدم تجربة";
    const std::string program = R"(C:\Program Files\Quillnest\FolderShelter.exe)";
    // The registry outlives the process, so an entry left by an interrupted run is cleared first.
    platform::remove_autostart(name);
    EXPECT_FALSE(platform::autostart_exists(name));

    // The folder has spaces and ends in a backslash: inside quotes, a single final backslash would
    // escape the closing quote and spoil the split.
    platform::write_autostart(name, program, {"--background", R"(D:\مجلد فيه مسافة\)"});
    EXPECT_TRUE(platform::autostart_exists(name));
    EXPECT_EQ(test::command_line_words(run_value(name)),
              (std::vector<std::string>{program, "--background", R"(D:\مجلد فيه مسافة\)"}));

    platform::write_autostart(name, program, {"--background"});  // replaces the first
    EXPECT_EQ(test::command_line_words(run_value(name)), (std::vector<std::string>{program, "--background"}));

    platform::remove_autostart(name);
    EXPECT_FALSE(platform::autostart_exists(name));
    EXPECT_NO_THROW(platform::remove_autostart(name)) << "a missing entry is no error";
}

TEST(JobLock, SecondHolderIsRefusedAndReadsTheFirstOnesStart)
{
    test::TempDir dir;
    const std::string path = dir / "job.lock";
    {
        const platform::JobLock held(path, 1765000000);
        EXPECT_EQ(held.state(), platform::JobLock::State::held);
        // The same path while `held` is alive. Its own start, 1766000000, must not replace the
        // 1765000000 that the first holder recorded.
        const platform::JobLock second(path, 1766000000);
        EXPECT_EQ(second.state(), platform::JobLock::State::taken);
        EXPECT_EQ(second.holder_start(), std::optional<std::time_t>(1765000000));
        // Another path is another lock, free even now; this temporary lets go at the end of the
        // statement.
        EXPECT_EQ(platform::JobLock(path + "-other", 0).state(), platform::JobLock::State::held);
    }
    // Checked after the block has destroyed `held`, and before the next line takes the same path
    // again.
    EXPECT_EQ(GetFileAttributesW(wide_from_utf8(path).c_str()), INVALID_FILE_ATTRIBUTES) << "gone with its holder";
    EXPECT_EQ(platform::JobLock(path, 0).state(), platform::JobLock::State::held) << "and free again";
}

TEST(CodePage1256, EveryByteGivesALetter)
{
    // One byte a letter: C7 is ا, E1 ل, D5 ص, E6 و and D1 ر, so five bytes become ten in UTF-8.
    // Plain ASCII, as in the next check, keeps its bytes.
    EXPECT_EQ(platform::decode_cp1256("\xC7\xE1\xD5\xE6\xD1"), "الصور");
    EXPECT_EQ(platform::decode_cp1256("a 1"), "a 1");
    EXPECT_EQ(platform::decode_cp1256(""), "");
}

}  // namespace
