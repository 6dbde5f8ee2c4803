/*
 * Checks that a C++ exception or a Tcl error raised in a callback goes no further, whether a
 * button or a timer ran it, and that the root window's class comes from the program's name.
 */
#include "tk/interp.hpp"

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"

namespace {

using namespace std::chrono_literals;

class InterpTest : public test::TkTest {};

TEST_F(InterpTest, ExceptionsAndTclErrorsStopAtTheBoundary)
{
    int calls = 0;
    tk::Button& button = root->add<tk::Button>();
    button.configure({{"-command", button.command([&] {
                           ++calls;
                           throw std::runtime_error("boom");
                       })}});
    EXPECT_NO_THROW(button.call({"invoke"}));
    EXPECT_NO_THROW(button.call({"invoke"}));
    EXPECT_EQ(calls, 2);

    bool thrown = false;
    eval("after 0 {set ::raised 1; error {from an event}}");
    root->after(0, [&] {
        thrown = true;
        // An int is not a std::exception, so a handler for that type alone would let it through.
        throw 42;
    });
    ASSERT_TRUE(pump_until([&] { return thrown && eval("info exists ::raised") == "1"; }, 2s)) << "both ran";
    // Tk's own error dialog would be a second child of the root window.
    EXPECT_EQ(eval("winfo children ."), button.path()) << "no error dialog appeared";
}

TEST_F(InterpTest, WindowsAreNamedAfterTheProgram)
{
    // What a desktop matches against a desktop entry's StartupWMClass.
    EXPECT_EQ(eval("winfo class ."), "Quillnest_gui_tests");
}

}  // namespace
