// Wine's registry: the Run key, which starts the per-user autostart entries at logon.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/autostart.hpp"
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

}  // namespace
