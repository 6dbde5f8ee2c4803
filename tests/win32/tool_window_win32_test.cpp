// The main window under Wine: title, sizes, colours, right-to-left placement, Arabic
// handed to Windows in logical order, and the real dark-caption request.

#include "standalone/window/tool_window.hpp"

#include <windows.h>

#include <chrono>

#include <gtest/gtest.h>

#include "common/links.hpp"
#include "common/rights.hpp"
#include "common/window/window_startup.hpp"
#include "gui/tk_fixture.hpp"
#include "platform/window/bidi.hpp"
#include "platform/window/title_bar.hpp"
#include "support/files.hpp"
#include "theme/palette.hpp"
#include "theme/translate.hpp"
#include "tools_files/backup/folder_shelter.hpp"

namespace {

using namespace std::chrono_literals;

/// The first widget below `w` whose -text is exactly `text`.
tk::Widget* find_text(tk::Widget& w, const std::string& text)
{
    for (const auto& child : w.children()) {
        try {
            if (child->cget("-text") == text)
                return child.get();
        } catch (const tk::Error&) {
        }
        if (tk::Widget* found = find_text(*child, text))
            return found;
    }
    return nullptr;
}

class WindowOnWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        common::start_up();
        window = std::make_unique<standalone::ToolWindow>(standalone::tool_info<tools_files::FolderShelter>());
        ASSERT_TRUE(test::pump_until(*window, [&] { return eval("winfo ismapped .") == "1"; }, 5s)) << "the window shows";
    }
    void TearDown() override { window.reset(); }

    std::string eval(const std::string& script) { return window->interp().eval(script); }
    int number(const std::string& script) { return std::stoi(eval(script)); }

    test::TempDir home;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    // Nothing listens there: the update check and the links refresh end at once.
    test::ScopedEnv site{"QUILLNEST_SITE", "https://127.0.0.1:9"};
    std::unique_ptr<standalone::ToolWindow> window;
};

TEST_F(WindowOnWindows, TitleSizesAndColours)
{
    EXPECT_EQ(eval("tk windowingsystem"), "win32");
    EXPECT_EQ(eval("wm title ."), "النسخ الاحتياطي التلقائي — برلفان");
    EXPECT_EQ(eval("winfo width ."), "1000");
    EXPECT_EQ(eval("winfo height ."), "760");
    EXPECT_EQ(eval("wm minsize ."), "780 540");
    tk::Widget* category = find_text(*window, "الملفات والمستندات");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->cget("-fg"), theme::MUTED);
    EXPECT_EQ(category->cget("-font"), "{Segoe UI} 9");
}

TEST_F(WindowOnWindows, ArabicReachesWindowsInLogicalOrderAndStandsOnTheRight)
{
    // Windows orders Arabic itself: the text is not turned into display order first.
    EXPECT_FALSE(platform::toolkit_needs_display_order());
    tk::Widget* rights = find_text(*window, common::RIGHTS_AR());
    ASSERT_NE(rights, nullptr) << "the Arabic rights line, in the order it was written";
    const int window_right = number("winfo rootx .") + number("winfo width .");
    const int rights_right = number("winfo rootx " + rights->path()) + number("winfo width " + rights->path());
    EXPECT_GT(rights_right, window_right - 40) << "right-to-left: the Arabic line ends at the right edge";
    tk::Widget* name = find_text(*window, "النسخ الاحتياطي التلقائي");
    ASSERT_NE(name, nullptr);
    EXPECT_GT(number("winfo rootx " + name->path()), number("winfo rootx .") + 500);
}

TEST_F(WindowOnWindows, DarkCaptionRequestReachesTheRealFrame)
{
    // Wine has no DWM colours: the request must be harmless, the window stays as it was.
    const HWND inner = reinterpret_cast<HWND>(std::stoull(eval("winfo id ."), nullptr, 0));
    ASSERT_TRUE(IsWindow(inner));
    ASSERT_NE(GetParent(inner), nullptr) << "the frame the caption belongs to";
    platform::native_dark_caption(nullptr, reinterpret_cast<std::uintptr_t>(inner), 0x00202020, true);
    test::pump(*window, 100ms);  // a fixed wait: nothing of the window may change
    EXPECT_EQ(eval("winfo width ."), "1000");
    EXPECT_TRUE(IsWindowVisible(GetParent(inner)));
}

}  // namespace
