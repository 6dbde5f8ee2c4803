// The main window by keyboard alone, typed with xdotool on a desktop with a window manager.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/window/window_startup.hpp"
#include "gui/desktop_screen.hpp"
#include "gui/tk_fixture.hpp"
#include "gui/x11_probe.hpp"
#include "standalone/window/tool_window.hpp"
#include "support/files.hpp"
#include "support/https_peer.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"
#include "tools_files/backup/folder_shelter.hpp"
#include "tools_files/pdf/window/page_cutter.hpp"
#include "tools_files/pdf/window/page_squeeze.hpp"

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

// A widget's place in a page: its top and bottom, and how far its right edge is from
// the page's right edge.
struct Box {
    int top = 0;
    int bottom = 0;
    int from_right = 0;
};

// Reading order: `next` is on a later line than `prev`, or on the same line further left.
bool reads_after(const Box& prev, const Box& next)
{
    const int middle = (next.top + next.bottom) / 2;
    if (middle >= prev.bottom)
        return true;
    return middle > prev.top && next.from_right > prev.from_right;
}

class Keyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        said.clear();
        previous_box_ = tk::replace_message_box(record_box);
        previous_title_ = platform::replace_dark_caption(quiet_title_bar);
        common::start_up();
        open(standalone::tool_info<tools_files::FolderShelter>());
    }

    void open(standalone::ToolInfo tool)
    {
        window.reset();
        window = std::make_unique<standalone::ToolWindow>(std::move(tool));
        // Shown, and in the frame the window manager made for it.
        ASSERT_TRUE(pump_until(
            [&] {
                const tk::NativeWindow inner = window->native_window();
                return eval("winfo ismapped .") == "1" &&
                       std::stoull(eval("wm frame ."), nullptr, 0) != test::x11_parent(inner.display, inner.id);
            },
            5s))
            << "the window shows in its frame";
    }

    void TearDown() override
    {
        window.reset();
        tk::replace_message_box(previous_box_);
        platform::replace_dark_caption(previous_title_);
    }

    bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        return test::pump_until(*window, condition, limit);
    }
    std::string eval(const std::string& script) { return window->interp().eval(script); }

    /// Presses `keys` as a person would; the window answers as its event loop runs.
    void press(const std::string& keys) { ASSERT_EQ(std::system(("xdotool key " + keys).c_str()), 0); }

    /// Where `path` lies, in pixels from the top right corner of `frame`.
    Box box_in(const std::string& path, const std::string& frame)
    {
        const auto number = [&](const std::string& what, const std::string& w) {
            return std::stoi(eval("winfo " + what + " " + w));
        };
        const int right = number("rootx", frame) + number("width", frame);
        const int top = number("rooty", path) - number("rooty", frame);
        const int from_right = right - number("rootx", path) - number("width", path);
        return {top, top + number("height", path), from_right};
    }

    /// The widgets Tab reaches from `start`, each once, in the order it reaches them;
    /// `keys` is the key pressed.
    std::vector<std::string> walk(const std::string& start, const std::string& keys)
    {
        focus(start);
        std::vector<std::string> seen{eval("focus")};
        for (int i = 0; i < 80; ++i) {
            press(keys);
            if (!pump_until([&] { return eval("focus") != seen.back(); }, 3s)) {
                ADD_FAILURE() << keys << " left the focus on " << seen.back();
                return seen;
            }
            const std::string now = eval("focus");
            if (now == seen.front())
                return seen;
            if (std::find(seen.begin(), seen.end(), now) != seen.end()) {
                ADD_FAILURE() << keys << " went round without " << seen.front() << ", back at " << now;
                return seen;
            }
            seen.push_back(now);
            if (now.starts_with(window->content().path() + ".") && !visible_in_page(now))
                out_of_sight.push_back(now);
        }
        ADD_FAILURE() << keys << " never came back to " << start;
        return seen;
    }

    /// True when all of `path` is in the part of the page the window shows.
    bool visible_in_page(const std::string& path)
    {
        const std::string canvas = eval("winfo parent [winfo parent " + window->content().path() + "]");
        const int top = std::stoi(eval("winfo rooty " + path)) - std::stoi(eval("winfo rooty " + canvas));
        const int bottom = top + std::stoi(eval("winfo height " + path));
        return top >= 0 && bottom <= std::stoi(eval("winfo height " + canvas));
    }

    std::vector<std::string> out_of_sight;

    void focus(const std::string& path)
    {
        eval("focus -force " + path);
        EXPECT_TRUE(pump_until([&] { return eval("focus") == path; }, 3s)) << path << " takes the focus";
    }

    /// The pixels the screen shows of `path`, raw.
    std::string pixels(const std::string& path)
    {
        eval("update");  // what the window has drawn is on the screen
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
    EXPECT_TRUE(pump_until([&] { return eval("focus") != box; }, 3s)) << "the focus stays in the result box";
    EXPECT_EQ(eval(box + " get 1.0 end"), before);
}

// Tab walks every widget that takes the focus once, the page in reading order (right to
// left, top to bottom), scrolling each into view; Shift+Tab walks the same way back.
TEST_F(Keyboard, TabWalksEachPageInReadingOrder)
{
    const std::vector<std::pair<const char*, standalone::ToolInfo>> tools = {
        {"FolderShelter", standalone::tool_info<tools_files::FolderShelter>()},
        {"PageCutter", standalone::tool_info<tools_files::PageCutter>()},
        {"PageSqueeze", standalone::tool_info<tools_files::PageSqueeze>()},
    };
    for (const auto& [name, tool] : tools) {
        SCOPED_TRACE(name);
        open(tool);
        out_of_sight.clear();
        const std::string page = window->content().path();
        const std::string first = test::widgets_of_kind(*window, "ttk::entry").front()->path();
        const std::vector<std::string> forth = walk(first, "Tab");
        const std::string takes_focus = eval(
            "set n 0; set todo [list .]; while {[llength $todo]} {set w [lindex $todo 0]; set todo [lrange $todo 1 end];"
            " if {[tk::FocusOK $w]} {incr n}; lappend todo {*}[winfo children $w]}; set n");
        EXPECT_EQ(std::to_string(forth.size()), takes_focus) << "Tab reaches every widget that takes the focus";

        // The page's widgets come one after another, in reading order.
        const auto in_the_page = [&](const std::string& w) { return w.starts_with(page + "."); };
        const size_t n = forth.size();
        size_t start = 0;
        while (start < n && !(in_the_page(forth[start]) && !in_the_page(forth[(start + n - 1) % n])))
            ++start;
        std::vector<std::string> in_page;
        for (size_t i = start; i < start + n && in_the_page(forth[i % n]); ++i)
            in_page.push_back(forth[i % n]);
        EXPECT_EQ(in_page.size(), static_cast<size_t>(std::count_if(forth.begin(), forth.end(), in_the_page)))
            << "the page is walked in one go";
        ASSERT_GE(in_page.size(), 3u);
        for (size_t i = 1; i < in_page.size(); ++i)
            EXPECT_TRUE(reads_after(box_in(in_page[i - 1], page), box_in(in_page[i], page)))
                << in_page[i - 1] << " before " << in_page[i];
        std::vector<std::string> back = walk(first, "shift+Tab");
        std::reverse(back.begin() + 1, back.end());
        EXPECT_EQ(back, forth);
        EXPECT_EQ(out_of_sight, std::vector<std::string>{}) << "each took the focus in sight";
    }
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
        EXPECT_TRUE(pump_until([&] { return !said.empty(); }, 3s)) << key << " presses nothing";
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
