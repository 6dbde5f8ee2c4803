/*
 * Drives Tk variables from both ends on a live display: C++ sets a variable and reads the widget,
 * then generated keys or an invoke change the widget and C++ reads the variable. Keys reach the
 * entry once it is mapped and holds the focus, so the test pumps events until both are true before
 * it types.
 */
#include "tk/variable.hpp"

#include <chrono>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "tk/display_text.hpp"

namespace {

using namespace std::chrono_literals;

class VariableTest : public test::TkTest {};

TEST_F(VariableTest, VariablesReadWriteAndTrace)
{
    tk::StringVar text(*root);
    int writes = 0;
    text.on_write([&] { ++writes; });
    tk::ttk::Entry& entry = root->add<tk::ttk::Entry>({{"-textvariable", text.name()}});
    text.set("D:\\الصور\\");
    // Being edited, the field shows the text as it is drawn; what is typed at its end goes
    // into the variable's text as written.
    entry.pack();
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped " + entry.path()) == "1"; }, 2s)) << "the field shows";
    eval("focus -force " + entry.path());
    ASSERT_TRUE(pump_until([&] { return eval("focus") == entry.path(); }, 2s)) << "the field has the keys";
    EXPECT_EQ(entry.call({"get"}), tk::shown_text("D:\\الصور\\"));
    eval("event generate " + entry.path() + " <KeyPress> -keysym End");
    for (const char* key : {"2", "0", "2", "4"})
        eval("event generate " + entry.path() + " <KeyPress> -keysym " + key);
    EXPECT_EQ(text.get(), "D:\\الصور\\2024");
    // The trace is set before the first write, so set() counts as 1 and the keys 2, 0, 2, 4 as one
    // each: 1 + 4 = 5.
    EXPECT_EQ(writes, 5);

    tk::BoolVar flag(*root);
    EXPECT_FALSE(flag.get());
    tk::ttk::Checkbutton& check = root->add<tk::ttk::Checkbutton>({{"-variable", flag.name()}});
    check.call({"invoke"});
    EXPECT_TRUE(flag.get());
    flag.set(false);
    EXPECT_EQ(check.call({"instate", "selected"}), "0");
}

}  // namespace
