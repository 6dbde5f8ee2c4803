// Wine's registry and kernel objects: the Run key, the single-instance lock, code page 1256.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/session.hpp"
#include "platform/wide_text_win32.hpp"
#include "win32/stand_ins.hpp"

namespace {

using platform::wide_from_utf8;

// The Run key's value `name` as the shell reads it at logon; empty when absent.
std::string run_value(const std::string& name)
{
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
    platform::remove_autostart(name);
    EXPECT_FALSE(platform::autostart_exists(name));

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

TEST(SingleInstance, SecondHolderIsRefusedAndTheLockIsMachineWide)
{
    const std::string name = "SingleInstanceTest-" + std::to_string(GetCurrentProcessId());
    EXPECT_TRUE(platform::single_instance(name));
    EXPECT_FALSE(platform::single_instance(name));
    EXPECT_TRUE(platform::single_instance(name + "-other"));

    // Any process of any session finds the lock under this name.
    HANDLE seen = OpenMutexW(SYNCHRONIZE, FALSE, wide_from_utf8("Global\\QLN_" + name).c_str());
    EXPECT_NE(seen, nullptr);
    if (seen)
        CloseHandle(seen);
}

TEST(CodePage1256, EveryByteGivesALetter)
{
    EXPECT_EQ(platform::decode_cp1256("\xC7\xE1\xD5\xE6\xD1"), "الصور");
    EXPECT_EQ(platform::decode_cp1256("a 1"), "a 1");
    EXPECT_EQ(platform::decode_cp1256(""), "");
}

}  // namespace
