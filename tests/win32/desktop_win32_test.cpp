// The shell's side of the desktop: the browser through ShellExecuteW and the file manager,
// both played by the stand-in; the wastebasket as far as Wine keeps one.

#include <windows.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/window/desktop.hpp"
#include "platform/text/utf8_path.hpp"
#include "platform/wide_text_win32.hpp"
#include "win32/stand_ins.hpp"

namespace {

using platform::wide_from_utf8;
using namespace std::chrono_literals;

// Makes the stand-in browser the program that opens `kind` (a URL scheme or a file
// class) for the life of the object.
class OpenCommand {
public:
    explicit OpenCommand(const std::wstring& kind) : key_(kind + L"\\shell\\open\\command")
    {
        const std::wstring command = L"\"" + wide_from_utf8(STAND_INS_DIR) + L"\\browser.exe\" \"%1\"";
        RegCreateKeyExW(HKEY_CLASSES_ROOT, kind.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &kind_, nullptr);
        saved_ = read();
        RegSetKeyValueW(HKEY_CLASSES_ROOT, key_.c_str(), nullptr, REG_SZ, command.c_str(),
                        static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
    ~OpenCommand()
    {
        if (!saved_.empty())
            RegSetKeyValueW(HKEY_CLASSES_ROOT, key_.c_str(), nullptr, REG_SZ, saved_.c_str(),
                            static_cast<DWORD>((saved_.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(kind_);
    }
    OpenCommand(const OpenCommand&) = delete;
    OpenCommand& operator=(const OpenCommand&) = delete;

private:
    std::wstring read() const
    {
        wchar_t data[1024] = {};
        DWORD size = sizeof data;
        if (RegGetValueW(HKEY_CLASSES_ROOT, key_.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
            return L"";
        return data;
    }
    std::wstring key_;
    HKEY kind_ = nullptr;
    std::wstring saved_;
};

TEST(Browser, GetsTheWholeAddress)
{
    test::StandIns stand_ins;
    OpenCommand https(L"https");
    const std::string url = "https://brelvane.example/مساعدة?a=1&b=2#نهاية";
    platform::native_open_in_browser(url);
    const std::vector<std::string> lines = stand_ins.lines(20s);
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> words = test::command_line_words(lines[0]);
    ASSERT_EQ(words.size(), 2u) << lines[0];
    EXPECT_EQ(platform::fs_path(words[0]).filename(), "browser.exe");
    EXPECT_EQ(words[1], url);
}

TEST(FileManager, ShowsTheFileSelected)
{
    test::StandIns stand_ins;
    const std::string file = stand_ins.dir / "مجلد فيه مسافة/صورة.jpg";
    platform::show_in_folder(file);
    const std::vector<std::string> lines = stand_ins.lines(20s);
    ASSERT_EQ(lines.size(), 1u);
    // Explorer, by its full path, reads the rest of its command line itself: one /select,
    // then the path in quotes.
    EXPECT_EQ(lines[0], "\"" STAND_INS_DIR "\\explorer.exe\" /select,\"" +
                            platform::utf8_string(platform::fs_path(file).lexically_normal().make_preferred()) + "\"");
}

TEST(DefaultProgram, OpensTheFileWithItsClassCommandOrSaysWhyNot)
{
    test::StandIns stand_ins;
    HKEY extension = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L".quillnesttest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &extension,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(extension, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"QuillnestTestFile"),
                   sizeof L"QuillnestTestFile");
    RegCloseKey(extension);
    OpenCommand handler(L"QuillnestTestFile");

    const std::string file = stand_ins.dir / "تقرير.quillnesttest";
    test::write_file(file, "x");
    platform::open_path(file);
    const std::vector<std::string> lines = stand_ins.lines(20s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(std::filesystem::equivalent(platform::fs_path(test::command_line_words(lines[0]).at(1)),
                                          platform::fs_path(file)),
              true);
    EXPECT_THROW(platform::open_path(stand_ins.dir / "missing.quillnesttest"), std::system_error);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L".quillnesttest");
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"QuillnestTestFile");
}

// Wine moves the file into the build machine's own trash; the Recycle Bin's window and
// its "restore" cannot be shown here.
TEST(Wastebasket, TakesTheFileAwayFromItsFolder)
{
    test::TempDir dir;
    const std::string file = dir / "مسودة قديمة.txt";
    test::write_file(file, "draft");
    EXPECT_TRUE(platform::recycle(file));
    EXPECT_FALSE(test::exists(file));
    EXPECT_FALSE(platform::recycle(dir / "missing.txt"));
}

}  // namespace
