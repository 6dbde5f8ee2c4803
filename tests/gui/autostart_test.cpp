// The box that turns starting with the session on and off.

#include "helpers/window/autostart.hpp"

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "support/files.hpp"
#include "tk/display_text.hpp"

namespace {

// Registers an autostart entry in a config folder of the test's own, builds the box on the root
// window and presses it, checking that both the variable and the entry go off.
class AutostartBoxTest : public test::TkTest {};

TEST_F(AutostartBoxTest, AutostartBoxTurnsTheEntryOff)
{
    test::TempDir home;
    test::ScopedEnv config("XDG_CONFIG_HOME", home.path().c_str());
    // Made before the box, so that the box has to start ticked.
    helpers::set_autostart("FolderShelter", true);
    tk::BoolVar& on = helpers::autostart_box(*root, "FolderShelter");
    EXPECT_TRUE(on.get());
    tk::Widget& box = *root->children().back();
    EXPECT_EQ(tk::logical_text(box.cget("-text")), helpers::AUTOSTART_TEXT);
    box.call({"invoke"});
    EXPECT_FALSE(on.get());
    EXPECT_FALSE(helpers::is_autostart("FolderShelter"));
}

}  // namespace
