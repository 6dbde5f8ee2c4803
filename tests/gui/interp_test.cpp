#include "tk/interp.hpp"

#include <stdexcept>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"

namespace {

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

    eval("after 0 {error {from an event}}");
    root->after(0, [] { throw 42; });
    root->update();
    EXPECT_EQ(eval("winfo children ."), button.path()) << "no error dialog appeared";
}

TEST_F(InterpTest, WindowsAreNamedAfterTheProgram)
{
    // What a desktop matches against a desktop entry's StartupWMClass.
    EXPECT_EQ(eval("winfo class ."), "Quillnest_gui_tests");
}

}  // namespace
