#include "helpers/window/scroll_frame.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"

namespace {

using namespace std::chrono_literals;

class ScrollFrameTest : public test::TkTest {};

TEST_F(ScrollFrameTest, WheelScrollsOnlyItsOwnFrame)
{
    helpers::ScrollFrame& first = root->add<helpers::ScrollFrame>();
    for (int i = 0; i < 60; ++i)
        first.inner->add<tk::ttk::Label>({{"-text", "سطر " + std::to_string(i)}}).pack();
    first.pack({{"-fill", "both"}, {"-expand", 1}});
    helpers::ScrollFrame& second = root->add<helpers::ScrollFrame>();
    root->interp().call({"wm", "geometry", ".", "300x300"});
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped " + first.canvas->path()) == "1" && eval("winfo height .") == "300"; },
                           5s))
        << "the frame shows";
    auto top = [&] { return std::stod(first.canvas->call({"yview"})); };
    const double start = top();

    first._wheel(first.inner->children()[5]->path(), -120);  // one notch toward the user
    EXPECT_GT(top(), start);
    const double after_one = top();
    first._wheel(first.path() + "x", -120);  // a sibling whose path merely starts the same
    EXPECT_EQ(top(), after_one);
    first._wheel(first.inner->path(), 60);  // less than a notch
    EXPECT_EQ(top(), after_one);
    first._wheel(first.inner->path(), 240);
    EXPECT_LT(top(), after_one);

    // Through the event itself: X11 reports the wheel as button 5.
    const double before_event = top();
    root->interp().call({"event", "generate", first.inner->children()[0]->path(), "<Button-5>"});
    EXPECT_GT(top(), before_event);
    second.destroy();
    root->update();  // the gone frame's object goes at the next idle moment
    EXPECT_NO_THROW(root->interp().call({"event", "generate", first.inner->path(), "<Button-5>"}));
}

}  // namespace
