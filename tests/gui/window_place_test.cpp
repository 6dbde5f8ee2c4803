// Where the main window opens: on screens of their own, with a window manager and a panel.

#include "common/window/window_place.hpp"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "common/window/window_startup.hpp"
#include "gui/desktop_screen.hpp"
#include "gui/tk_fixture.hpp"
#include "gui/x11_probe.hpp"
#include "standalone/window/tool_window.hpp"
#include "support/files.hpp"
#include "support/https_peer.hpp"
#include "tk/message_box.hpp"
#include "tools_files/backup/folder_shelter.hpp"

namespace {

using namespace std::chrono_literals;

std::string no_box(tk::Widget&, const tk::Options&)
{
    return "ok";
}

void quiet_title_bar(void*, std::uintptr_t, std::uint32_t, bool) {}

// The frame the window manager drew around `root`, as the X server has it.
test::ScreenRect frame_of(tk::Root& root)
{
    const std::string frame = root.interp().call({"wm", "frame", root.path()});
    return test::screen_rect(root.native_window().display, std::stoul(frame, nullptr, 0));
}

// True once the window manager has framed `root` and the frame stands where the window
// says it does.
bool placed(tk::Root& root)
{
    if (root.interp().call({"winfo", "ismapped", "."}) != "1")
        return false;
    const tk::NativeWindow inner = root.native_window();
    if (std::stoull(root.interp().call({"wm", "frame", "."}), nullptr, 0) == test::x11_parent(inner.display, inner.id))
        return false;  // still in Tk's own wrapper
    const test::ScreenRect f = frame_of(root);
    return root.interp().call({"wm", "geometry", "."}).ends_with(
        std::string("+").append(std::to_string(f.x)).append("+").append(std::to_string(f.y)));
}

TEST(WindowPlace, CentredAndCutToTheArea)
{
    struct Case {
        platform::Area area;
        common::Size size, least;
        int x, y;
    };
    const common::Size frame{10, 40};
    const Case cases[] = {
        {{0, 0, 1280, 1024}, {1000, 760}, {780, 540}, 135, 112},   // room to spare: as wanted
        {{0, 0, 1366, 720}, {1000, 680}, {780, 540}, 178, 0},      // a laptop: shorter
        {{100, 30, 800, 570}, {790, 530}, {780, 530}, 100, 30},    // smaller than the least size
        {{-1280, 0, 1280, 1024}, {1000, 760}, {780, 540}, -1145, 112},  // a screen left of the first
    };
    for (const Case& c : cases) {
        const common::Placement p = common::centred(c.area, {1000, 760}, {780, 540}, frame);
        EXPECT_EQ(p.size.width, c.size.width) << c.area.width;
        EXPECT_EQ(p.size.height, c.size.height) << c.area.width;
        EXPECT_EQ(p.least.width, c.least.width) << c.area.width;
        EXPECT_EQ(p.least.height, c.least.height) << c.area.width;
        EXPECT_EQ(p.x, c.x) << c.area.width;
        EXPECT_EQ(p.y, c.y) << c.area.width;
    }
}

// The program's own window under Openbox: wholly inside the work area, centred across it,
// its right side (where the page begins) on screen.
TEST(WindowPlace, MainWindowOpensCentredInTheWorkArea)
{
    struct Screen {
        int width, height, panel;
    };
    for (const Screen s : {Screen{1366, 768, 48}, Screen{1280, 1024, 0}, Screen{800, 600, 30}}) {
        const std::string name = std::to_string(s.width) + "x" + std::to_string(s.height);
        test::DesktopScreen screen(s.width, s.height, s.panel);
        const test::ScopedEnv display("DISPLAY", screen.name().c_str());
        test::HttpsPeer peer;
        // The start-up makes the program's data folder: the test's own, not the home's.
        test::TempDir home;
        const test::ScopedEnv appdata("APPDATA", home.path().c_str());
        common::start_up();
        const tk::MessageBoxFn previous_box = tk::replace_message_box(no_box);
        const platform::DarkCaptionFn previous_title = platform::replace_dark_caption(quiet_title_bar);
        {
            standalone::ToolWindow window(standalone::tool_info<tools_files::FolderShelter>());
            ASSERT_TRUE(test::pump_until(window, [&] { return placed(window); }, 5s)) << name << ": the window is placed";
            const test::ScreenRect f = frame_of(window);
            const int area_height = s.height - s.panel;
            EXPECT_GE(f.x, 0) << name;
            EXPECT_GE(f.y, 0) << name;
            EXPECT_LE(f.x + f.width, s.width) << name;
            EXPECT_LE(f.y + f.height, area_height) << name;
            // The frame's real size is known only once shown: the room kept for it may be a little more.
            EXPECT_LE(std::abs(f.x - (s.width - f.x - f.width)), 12) << name << " left and right margins";
            EXPECT_LE(std::abs(f.y - (area_height - f.y - f.height)), 44) << name << " top and bottom margins";
            const std::string minsize = window.interp().call({"wm", "minsize", "."});
            const int least_height = std::stoi(minsize.substr(minsize.find(' ') + 1));
            EXPECT_LE(least_height + (f.height - std::stoi(window.interp().call({"winfo", "height", "."}))),
                      area_height)
                << name << ": even the smallest size fits";
            test::screenshot(window.interp(), ".", "opened_on_" + name + ".png");
        }
        tk::replace_message_box(previous_box);
        platform::replace_dark_caption(previous_title);
    }
}

}  // namespace
