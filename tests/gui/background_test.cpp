/*
 * Checks the toast and the hidden root window by asking Tk for the geometry, attributes and state
 * they end up with. One toast is left to run out its time and a second is closed by a click. The
 * root test stands outside the fixture because it makes a root window of its own.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "helpers/family/background.hpp"
#include "support/files.hpp"
#include "tk/display_text.hpp"

namespace {

using namespace std::chrono_literals;

class BackgroundTest : public test::TkTest {};

TEST_F(BackgroundTest, ToastStandsInTheLowerRightCornerAndGoes)
{
    tk::Toplevel& shown = helpers::toast(*root, "تمام", "اتعمل النسخ الاحتياطي", 1);
    const std::string w = shown.path();
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped " + w) == "1"; }, 2s)) << "the toast shows";
    const auto number = [&](const std::string& script) { return std::stoi(eval(script)); };
    // Only a mapped window has its final size: on a screen 1000 wide, a toast 200 wide must start
    // at 1000 - 200 - 20 = 780.
    EXPECT_EQ(number("winfo rootx " + w), number("winfo screenwidth .") - number("winfo width " + w) - 20);
    EXPECT_EQ(number("winfo rooty " + w), number("winfo screenheight .") - number("winfo height " + w) - 60);
    EXPECT_EQ(eval("wm overrideredirect " + w), "1");
    EXPECT_EQ(eval("wm attributes " + w + " -topmost"), "1");
    EXPECT_EQ(shown.cget("-bg"), "#1e3a8a") << "no background map has this blue";
    EXPECT_TRUE(pump_until([&] { return eval("winfo exists " + w) == "0"; }, 3s)) << "gone when its time ran out";

    tk::Toplevel& clicked = helpers::toast(*root, "x", "y");
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped " + clicked.path()) == "1"; }, 2s)) << "the toast shows";
    // The event is handled before the call returns, so the toast must be gone without pumping.
    eval("event generate " + clicked.children()[0]->path() + " <Button-1>");
    EXPECT_FALSE(clicked.exists());
}

TEST(BackgroundRoot, HiddenAndStyled)
{
    theme::install();
    std::unique_ptr<tk::Root> hidden = helpers::background_root();
    hidden->update();
    EXPECT_EQ(hidden->interp().eval("wm state ."), "withdrawn");
    EXPECT_EQ(hidden->interp().eval("ttk::style theme use"), "clam");
}

}  // namespace
