// The main window by keyboard alone, typed with xdotool on a desktop with a window manager.

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/shell_startup.hpp"
#include "gui/desktop_screen.hpp"
#include "gui/tk_fixture.hpp"
#include "standalone/tool_window.hpp"
#include "support/files.hpp"
#include "support/https_peer.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"
#include "tools_files/backup/folder_shelter.hpp"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> said;

std::string record_box(tk::Widget&, const tk::Options& options)
{
    for (const tk::Option& o : options)
        if (o.name == "-message")
            said.push_back(*o.value.text());
    return "ok";
}

void quiet_title_bar(void*, std::uintptr_t, std::uint32_t, bool) {}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        said.clear();
        previous_box_ = tk::replace_message_box(record_box);
        previous_title_ = platform::replace_dark_caption(quiet_title_bar);
        common::start_up();
        window = std::make_unique<standalone::ToolWindow>(standalone::tool_info<tools_files::FolderShelter>());
        for (int i = 0; i < 40 && eval("winfo ismapped .") != "1"; ++i)
            pump(50ms);
        pump(300ms);
    }

    void TearDown() override
    {
        window.reset();
        tk::replace_message_box(previous_box_);
        platform::replace_dark_caption(previous_title_);
    }

    void pump(std::chrono::milliseconds time) { test::pump(*window, time); }
    std::string eval(const std::string& script) { return window->interp().eval(script); }

    /// Presses `keys` as a person would, then lets the window answer.
    void press(const std::string& keys)
    {
        ASSERT_EQ(std::system(("xdotool key " + keys).c_str()), 0);
        pump(150ms);
    }

    void focus(const std::string& path)
    {
        eval("focus -force " + path);
        pump(100ms);
    }

    /// The pixels the screen shows of `path`, raw.
    std::string pixels(const std::string& path)
    {
        const std::string file = home / "pixels.rgb";
        const std::string crop = eval("winfo width " + path) + "x" + eval("winfo height " + path) + "+" +
                                 eval("winfo rootx " + path) + "+" + eval("winfo rooty " + path);
        EXPECT_EQ(std::system(("import -window root -crop " + crop + " -depth 8 rgb:" + file).c_str()), 0);
        return test::read_file(file);
    }

    test::DesktopScreen screen{1366, 768, 48};
    test::ScopedEnv display{"DISPLAY", screen.name().c_str()};
    test::HttpsPeer peer;
    test::TempDir home;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    std::unique_ptr<standalone::ToolWindow> window;

private:
    tk::MessageBoxFn previous_box_;
    platform::DarkCaptionFn previous_title_;
};

// Tab leaves the result box, as it leaves every other widget, without typing a tab.
TEST_F(Keyboard, TabLeavesTheResultBox)
{
    const std::vector<tk::Widget*> boxes = test::widgets_of_kind(*window, "text");
    ASSERT_FALSE(boxes.empty());
    const std::string box = boxes.front()->path();
    const std::string before = eval(box + " get 1.0 end");
    focus(box);
    press("Tab");
    EXPECT_NE(eval("focus"), box);
    EXPECT_EQ(eval(box + " get 1.0 end"), before);
}

// Enter presses the button that has the focus, as Space does.
TEST_F(Keyboard, EnterPressesTheFocusedButton)
{
    tk::Widget* copy = nullptr;
    for (tk::Widget* b : test::widgets_of_kind(*window, "ttk::button"))
        if (tk::logical_text(b->cget("-text")) == "انسخ دلوقتي")
            copy = b;
    ASSERT_NE(copy, nullptr);
    for (const char* key : {"Return", "KP_Enter", "space"}) {
        said.clear();
        focus(copy->path());
        press(key);
        EXPECT_EQ(said, std::vector<std::string>{"اختار الفولدرين"}) << key << ": with no folders chosen it says so";
    }
}

// The focus shows on the yellow button and on the table.
TEST_F(Keyboard, FocusIsVisibleOnTheYellowButtonAndTheTable)
{
    std::vector<std::string> looked_at;
    for (tk::Widget* b : test::widgets_of_kind(*window, "ttk::button"))
        if (b->cget("-style") == "Accent.TButton")
            looked_at.push_back(b->path());
    const std::vector<tk::Widget*> tables = test::widgets_of_kind(*window, "ttk::treeview");
    ASSERT_FALSE(looked_at.empty());
    ASSERT_FALSE(tables.empty());
    looked_at.push_back(tables.front()->path());
    const std::string elsewhere = test::widgets_of_kind(*window, "ttk::entry").front()->path();
    for (const std::string& path : looked_at) {
        focus(elsewhere);
        const std::string without = pixels(path);
        focus(path);
        ASSERT_EQ(eval("focus"), path);
        EXPECT_NE(pixels(path), without) << path << " looks the same with the focus";
        test::screenshot(window->interp(), ".", "focus_on_" + eval("winfo class " + path) + ".png");
    }
}

}  // namespace
