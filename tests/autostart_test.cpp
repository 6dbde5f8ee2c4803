// Starting with the session: the desktop's autostart entry, written, read back and removed.

#include "helpers/window/autostart.hpp"

#include <gtest/gtest.h>

#include "platform/app_paths.hpp"
#include "platform/text/desktop_entry.hpp"
#include "support/files.hpp"

namespace {

TEST(Autostart, RoundTripAndTheSameCommandAsStartingNow)
{
    test::TempDir home;
    // Set before the first call, so that entries are looked up and written under the temporary
    // folder and not in the user's own session.
    test::ScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
    EXPECT_FALSE(helpers::is_autostart("FolderShelter"));
    // Turning off what was never turned on must pass quietly.
    EXPECT_NO_THROW(helpers::set_autostart("FolderShelter", false));
    helpers::set_autostart("FolderShelter", true);
    EXPECT_TRUE(helpers::is_autostart("FolderShelter"));
    const std::string entry = test::read_file(home / "config/autostart/Quillnest FolderShelter.desktop");
    // Built from the running program's own path, so the expectation holds wherever the test binary
    // lies.
    const std::string exec =
        platform::desktop_exec(platform::executable_path(), helpers::background_arguments("FolderShelter"));
    // The newlines on both sides make the match cover a whole line, so extra text after the name
    // would fail.
    EXPECT_NE(entry.find("\nName=Quillnest FolderShelter\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=" + exec + "\n"), std::string::npos) << entry;
    EXPECT_EQ(helpers::background_arguments("FolderShelter"), (std::vector<std::string>{"--background", "FolderShelter"}));
    helpers::set_autostart("FolderShelter", false);
    EXPECT_FALSE(helpers::is_autostart("FolderShelter"));
    EXPECT_EQ(helpers::autostart_name("PageCutter"), "Quillnest PageCutter");
}

}  // namespace
