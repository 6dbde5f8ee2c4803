// The desktop's wastebasket, file manager, default programs and elevation, against real
// things in temporary homes.

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "helpers/window/system.hpp"
#include "support/files.hpp"

namespace {

using test::make_program;
using test::wait_for_file;

// The wastebasket lies under XDG_DATA_HOME: the file keeps its name in files, and its record in
// info has the same name plus .trashinfo.
TEST(Recycle, ToTheTrashOfTheHome)
{
    test::TempDir home;
    test::ScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
    test::ScopedEnv h("HOME", home.path().c_str());
    // A file that is not there is reported as false, not thrown.
    EXPECT_FALSE(helpers::recycle(home / "not there.txt"));
    test::write_file(home / "تقرير قديم.txt", "old");
    ASSERT_TRUE(helpers::recycle(home / "تقرير قديم.txt"));
    EXPECT_FALSE(test::exists(home / "تقرير قديم.txt"));
    EXPECT_EQ(test::read_file(home / "data/Trash/files/تقرير قديم.txt"), "old");
    const std::string info = test::read_file(home / "data/Trash/info/تقرير قديم.txt.trashinfo");
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
    EXPECT_NE(info.find("Path="), std::string::npos);
}

// A stand-in program registered in a temporary home as the default for `mime`.
class StandInHandler : public ::testing::Test {
protected:
    // The entry runs a shell that writes its argument to received. In sh -c '...' sh %u the second
    // sh becomes $0 and the file becomes $1, so received holds exactly what was handed over,
    // without a line break.
    void register_for(const std::string& mime)
    {
        std::filesystem::create_directories(home / "data/applications");
        std::filesystem::create_directories(home / "config");
        test::write_file(home / "data/applications/stand-in.desktop",
                         "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=/bin/sh -c 'printf %s \"$1\" > " +
                             (home / "received") + "' sh %u\nMimeType=" + mime + ";\n");
        test::write_file(home / "config/mimeapps.list", "[Default Applications]\n" + mime + "=stand-in.desktop\n");
    }
    test::TempDir home;
    test::ScopedEnv data{"XDG_DATA_HOME", (home / "data").c_str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").c_str()};
    test::ScopedEnv dirs{"XDG_DATA_DIRS", (home / "none").c_str()};
    // Nothing listens at this address, so no running file manager can be reached over the bus and
    // the registered program has to be used.
    test::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
};

TEST_F(StandInHandler, ShowInFolderOpensTheParentWhenNoFileManagerAnswers)
{
    register_for("inode/directory");
    std::filesystem::create_directories(home / "docs");
    test::write_file(home / "docs/report.pdf", "%PDF");
    // The doubled slash and the "." are there on purpose: the folder handed over must come out as
    // plain docs.
    helpers::show_in_folder(home.path() + "//docs/./report.pdf");
    // GIO hands a local folder over as its path.
    EXPECT_EQ(wait_for_file(home / "received"), home / "docs");
}

TEST_F(StandInHandler, OpenPathUsesTheAssociatedProgram)
{
    register_for("text/plain");
    test::write_file(home / "notes.txt", "hello");
    helpers::open_path(home / "notes.txt");
    EXPECT_EQ(wait_for_file(home / "received"), home / "notes.txt");
    // The file does not exist, and here the failure arrives as an exception, unlike recycle, which
    // returns false.
    EXPECT_THROW(helpers::open_path(home / "nothing.unknownkind"), std::system_error);
}

TEST(Elevation, WithoutTheSystemsToolsNothingStarts)
{
    EXPECT_EQ(helpers::is_admin(), geteuid() == 0);
    test::TempDir empty;
    // With an empty folder as the whole PATH neither pkexec nor a terminal can be found, and both
    // calls must say so by returning false.
    test::ScopedEnv path("PATH", empty.path().c_str());
    EXPECT_FALSE(helpers::run_as_admin("/bin/true", ""));
    EXPECT_FALSE(helpers::admin_cmd("echo hi"));
}

// A stand-in pkexec that grants or refuses, and a terminal that runs what it is given.
class StandInElevation : public ::testing::Test {
protected:
    StandInElevation()
    {
        // The terminal is called with -e and then the command. exec puts the command in the
        // shell's place, so its exit status becomes the terminal's.
        make_program(bin / "xterm", "shift\nexec \"$@\"\n");  // drops -e
    }
    void answer(bool grant)
    {
        // pkexec's own status for a prompt dismissed by the user is 126.
        make_program(bin / "pkexec", grant ? "exec \"$@\"\n" : "exit 126\n");
    }
    test::TempDir bin;
    test::TempDir work;
    test::ScopedEnv path{"PATH", (bin.path() + ":/usr/bin:/bin").c_str()};
};

TEST_F(StandInElevation, RefusedAtThePromptIsReportedAndNothingRuns)
{
    const std::string mark = work / "ran";
    // The refusal has to come first: mark does not exist yet, so an empty read shows that nothing
    // ran. After a granted round it would already have content. Both commands append, so one file
    // can show both.
    for (bool grant : {false, true}) {
        answer(grant);
        EXPECT_EQ(helpers::run_as_admin("/bin/sh", "-c 'echo program >> \"" + mark + "\"'"), grant);
        EXPECT_EQ(helpers::admin_cmd("echo console >> '" + mark + "'", false), grant);
        EXPECT_EQ(wait_for_file(mark).empty(), !grant);
    }
    EXPECT_NE(wait_for_file(mark).find("program"), std::string::npos);
    EXPECT_NE(wait_for_file(mark).find("console"), std::string::npos);
}

}  // namespace
