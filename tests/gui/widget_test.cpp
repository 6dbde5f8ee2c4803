/*
 * Checks how long widgets, callbacks and timers live, and how events and errors pass from Tk to
 * C++. Where the outcome depends on the event loop, pump_until() waits for the condition itself
 * for up to two seconds, so the tests do not rely on one round of events being enough.
 */
#include "tk/widget.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"

namespace {

using namespace std::chrono_literals;

class WidgetTest : public test::TkTest {};

bool command_exists(tk::Root& root, const std::string& name)
{
    return root.interp().eval("info commands " + name) != "";
}

TEST_F(WidgetTest, DestroyedWidgetsReleaseTheirCallbacks)
{
    tk::Frame& frame = root->add<tk::Frame>();
    tk::Label& label = frame.add<tk::Label>();
    const std::string bound = label.command([] {});
    frame.bind("<Configure>", [](const tk::Event&) {});
    ASSERT_TRUE(command_exists(*root, bound));

    frame.destroy();
    // The widgets are gone from Tk at once, while the label's command may stay until the loop is
    // idle; hence the wait comes after these two checks.
    EXPECT_FALSE(frame.exists());
    EXPECT_FALSE(label.exists());
    // The objects go at the next idle moment, and their commands with them.
    EXPECT_TRUE(pump_until([&] { return !command_exists(*root, bound); }, 2s)) << "the label's command stays";
    EXPECT_TRUE(root->children().empty());
}

TEST_F(WidgetTest, TimersRunOnceAndNotForGoneWidgets)
{
    int ran = 0;
    tk::Label& label = root->add<tk::Label>();
    label.after(1, [&] { ++ran; });
    tk::Label& doomed = root->add<tk::Label>();
    doomed.after(1, [&] { ran += 100; });
    label.after(1, [&] {
        ran += 10;
        throw std::runtime_error("a timer that fails");
    });
    doomed.destroy();
    // The gone widget's timer was due between the other two: it has had its turn once they ran.
    ASSERT_TRUE(pump_until([&] { return ran >= 11; }, 2s)) << "the timers run";
    // 1 + 10 = 11. The wait accepts 11 or more, so if the destroyed widget's timer ran, the wait
    // would still end and the sum would fail here, as with 1 + 100 = 101.
    EXPECT_EQ(ran, 11);
    EXPECT_EQ(eval("llength [info commands ::qn_cb*]"), "0") << "a timer's command goes once it ran, thrown or not";
}

TEST_F(WidgetTest, BindingsReceiveTheEvent)
{
    tk::Frame& frame = root->add<tk::Frame>({{"-width", 50}, {"-height", 40}});
    frame.pack();
    tk::Event seen;
    frame.bind("<Button-4>", [&](const tk::Event& e) { seen = e; });
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped " + frame.path()) == "1"; }, 2s)) << "the frame shows";
    eval("event generate " + frame.path() + " <Button-4> -x 7 -y 9");
    EXPECT_EQ(seen.widget, frame.path());
    EXPECT_EQ(seen.x, 7);
    EXPECT_EQ(seen.y, 9);
}

TEST_F(WidgetTest, TkErrorsReachTheCaller)
{
    // Tk refuses the unknown option while the widget is being made, so add() has to undo its own
    // bookkeeping before the error leaves it.
    EXPECT_THROW(root->add<tk::Label>({{"-no-such-option", 1}}), tk::Error);
    EXPECT_TRUE(root->children().empty()) << "a widget that failed to be made is not kept";
    EXPECT_THROW(root->call({"no-such-subcommand"}), tk::Error);
}

}  // namespace
