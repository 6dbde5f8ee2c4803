/*
 * Checks the C++ widget layer against a live Tk interpreter: where exceptions and Tk errors end
 * up, and when callbacks, timers and widgets are released. The tests act through the C++ objects
 * and use eval() to ask the interpreter whether its commands and windows agree. Timers and the
 * removal of destroyed objects are deferred, so their effects are checked after the event loop has
 * run.
 */
#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "tk/display_text.hpp"
#include "tk/variable.hpp"

namespace {

using test::TkTest;

// Tcl's "info commands" answers with an empty list rather than an error when nothing matches, so
// the test is on the text.
bool command_exists(tk::Root& root, const std::string& name)
{
    return root.interp().eval("info commands " + name) != "";
}

TEST_F(TkTest, ExceptionsAndTclErrorsStopAtTheBoundary)
{
    int calls = 0;
    tk::Button& button = root->add<tk::Button>();
    button.configure({{"-command", button.command([&] {
                           ++calls;
                           throw std::runtime_error("boom");
                       })}});
    EXPECT_NO_THROW(button.call({"invoke"}));
    EXPECT_NO_THROW(button.call({"invoke"}));
    // Two calls show that the first exception did not disable the command.
    EXPECT_EQ(calls, 2);

    eval("after 0 {error {from an event}}");
    // An int is not a std::exception, so a boundary that caught that type alone would let this one
    // through.
    root->after(0, [] { throw 42; });
    root->update();
    EXPECT_EQ(eval("winfo children ."), button.path()) << "no error dialog appeared";
}

TEST_F(TkTest, WindowsAreNamedAfterTheProgram)
{
    // What a desktop matches against a desktop entry's StartupWMClass.
    EXPECT_EQ(eval("winfo class ."), "Quillnest_gui_tests");
}

TEST_F(TkTest, DestroyedWidgetsReleaseTheirCallbacks)
{
    tk::Frame& frame = root->add<tk::Frame>();
    tk::Label& label = frame.add<tk::Label>();
    const std::string bound = label.command([] {});
    frame.bind("<Configure>", [](const tk::Event&) {});
    ASSERT_TRUE(command_exists(*root, bound));

    // Destroying the frame takes the label inside it along. Both references are still used below,
    // because the C++ objects outlive their Tk windows until the loop is idle.
    frame.destroy();
    EXPECT_FALSE(frame.exists());
    EXPECT_FALSE(label.exists());
    root->update();  // the objects go at the next idle moment
    EXPECT_TRUE(root->children().empty());
    EXPECT_FALSE(command_exists(*root, bound));
}

TEST_F(TkTest, TimersRunOnceAndNotForGoneWidgets)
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
    // vwait runs the event loop until the 30 ms timer sets the variable; by then the 1 ms timers
    // are due.
    eval("after 30 {set ::waited 1}; vwait ::waited");
    root->update();
    // The first timer adds 1 and the throwing one adds 10 before it throws; the destroyed widget's
    // timer would have added 100.
    EXPECT_EQ(ran, 11);
    EXPECT_EQ(eval("llength [info commands ::qn_cb*]"), "0") << "a timer's command goes once it ran, thrown or not";
}

TEST_F(TkTest, BindingsReceiveTheEvent)
{
    tk::Frame& frame = root->add<tk::Frame>({{"-width", 50}, {"-height", 40}});
    frame.pack();
    tk::Event seen;
    frame.bind("<Button-4>", [&](const tk::Event& e) { seen = e; });
    root->update();
    eval("event generate " + frame.path() + " <Button-4> -x 7 -y 9");
    EXPECT_EQ(seen.widget, frame.path());
    EXPECT_EQ(seen.x, 7);
    EXPECT_EQ(seen.y, 9);
}

TEST_F(TkTest, VariablesReadWriteAndTrace)
{
    tk::StringVar text(*root);
    int writes = 0;
    text.on_write([&] { ++writes; });
    tk::ttk::Entry& entry = root->add<tk::ttk::Entry>({{"-textvariable", text.name()}});
    text.set("D:\\الصور\\");
    // Being edited, the field shows the text as it is drawn; what is typed at its end goes
    // into the variable's text as written.
    entry.pack();
    root->update();
    eval("focus -force " + entry.path());
    root->update();
    EXPECT_EQ(entry.call({"get"}), tk::shown_text("D:\\الصور\\"));
    eval("event generate " + entry.path() + " <KeyPress> -keysym End");
    for (const char* key : {"2", "0", "2", "4"})
        eval("event generate " + entry.path() + " <KeyPress> -keysym " + key);
    EXPECT_EQ(text.get(), "D:\\الصور\\2024");
    // One write from set() and one for each of the four typed digits.
    EXPECT_EQ(writes, 5);

    tk::BoolVar flag(*root);
    EXPECT_FALSE(flag.get());
    tk::ttk::Checkbutton& check = root->add<tk::ttk::Checkbutton>({{"-variable", flag.name()}});
    check.call({"invoke"});
    EXPECT_TRUE(flag.get());
    // This is the other direction: a value set from C++ must clear the checkbutton's selected
    // state.
    flag.set(false);
    EXPECT_EQ(check.call({"instate", "selected"}), "0");
}

TEST_F(TkTest, TkErrorsReachTheCaller)
{
    EXPECT_THROW(root->add<tk::Label>({{"-no-such-option", 1}}), tk::Error);
    EXPECT_TRUE(root->children().empty()) << "a widget that failed to be made is not kept";
    EXPECT_THROW(root->call({"no-such-subcommand"}), tk::Error);
}

}  // namespace
