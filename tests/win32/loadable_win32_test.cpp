// The parts, loaded the way the programs load them.

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/loadable.hpp"
#include "platform/text/utf8_path.hpp"
#include "standalone/window_part.hpp"
#include "tools_files/pdf/ccitt.hpp"

namespace {

// Loads the parts from the folder that holds the program, so a library missing beside them makes a
// test fail. Paths are built from the program's own path, not from the working directory.
std::string beside_the_program(const std::string& name)
{
    return platform::utf8_string(platform::fs_path(FOLDER_SHELTER_EXE).parent_path() / platform::fs_path(name));
}

TEST(WindowPart, LoadsWithItsLibrariesAndGivesItsEntry)
{
    EXPECT_EQ(platform::part_file_name("FolderShelter-window"), "FolderShelter-window.dll");
    EXPECT_NE(platform::load_part_function(beside_the_program("FolderShelter-window.dll"),
                                           standalone::WINDOW_PART_MAIN_NAME),
              nullptr);
}

TEST(WindowPart, MissingFileOrEntryIsAnErrorWithTheSystemsReason)
{
    const std::string missing = beside_the_program("missing-part.dll");
    try {
        platform::load_part_function(missing, "anything");
        // Without this line, a load that returned normally would let the test pass with nothing
        // checked.
        ADD_FAILURE() << "a missing part loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), missing + ": Windows error 126");  // ERROR_MOD_NOT_FOUND
    }
    // This file exists, as the first test shows by loading it, so the throw must come from looking
    // up the entry.
    EXPECT_THROW(platform::load_part_function(beside_the_program("FolderShelter-window.dll"), "no_such_entry"),
                 std::runtime_error);
}

TEST(Group4Part, LoadsWithLibtiffBesideItAndCodesAPage)
{
    // A white page of 64 rows: Group 4 says "same as the row above" in a bit a row.
    const std::string white(8 * 64, static_cast<char>(0xff));
    const std::string coded = tools_files::ccitt_group4(white, 64, 64);
    EXPECT_FALSE(coded.empty());
    // The page is 8 * 64 = 512 bytes raw; 64 rows at one bit each take 8 bytes, so 32 leaves room
    // for an end marker.
    EXPECT_LT(coded.size(), 32u);
}

}  // namespace
