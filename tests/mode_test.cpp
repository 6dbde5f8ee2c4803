/*
 * Checks how a tool's static members and its command line together choose the mode. The static
 * assertions pin which members the concepts see and which id a tool is known by, and break the
 * build when these change. The table then runs the same arguments through four tools with
 * different abilities.
 */
#include "standalone/mode.hpp"

#include <gtest/gtest.h>

#include "support/plain_tool.hpp"
#include "tools_files/backup/folder_shelter.hpp"

namespace {

using standalone::choose_mode;
using standalone::Mode;
using test::PlainTool;
using tools_files::FolderShelter;

// With background() but no headless(), "--backup" means nothing to this tool and it opens its
// window.
struct BackgroundTool : PlainTool {
    static constexpr std::string_view id = "BackgroundTool";
    static int background() { return 0; }
};

struct BothTool : PlainTool {
    static constexpr std::string_view id = "BothTool";
    static int background() { return 0; }
    static int headless(const std::vector<std::string>&) { return 0; }
};

static_assert(standalone::HasHeadless<FolderShelter>);
static_assert(!standalone::HasBackground<FolderShelter>);
static_assert(!standalone::HasHeadless<PlainTool>);
static_assert(standalone::product_id<FolderShelter>() == "FolderShelter");
static_assert(standalone::product_id<BothTool>() == "BothTool");

TEST(ChooseMode, FirstArgumentAloneAndExactlyPicksTheMode)
{
    using Args = std::vector<std::string>;
    struct Case {
        Args args;
        Mode folder_shelter, plain, background, both;
    };
    const Mode W = Mode::Window, H = Mode::Headless, B = Mode::Background;
    // The modes in a row follow the order of the fields after args. A switch counts only for a
    // tool with the matching member, so "--background" opens the window for FolderShelter.
    // "--backup" without folders still picks headless, as only the first argument is looked at.
    const Case cases[] = {
        {{}, W, W, W, W},
        {{"--backup", "a", "b"}, H, W, W, H},
        {{"--backup"}, H, W, W, H},
        {{"--Backup", "a", "b"}, W, W, W, W},
        {{"/backup", "a", "b"}, W, W, W, W},
        {{"-backup", "a", "b"}, W, W, W, W},
        {{"x", "--backup", "a", "b"}, W, W, W, W},
        {{"--background"}, W, W, B, B},
        {{"--background", "FolderShelter"}, W, W, B, B},
        {{"--BACKGROUND"}, W, W, W, W},
        {{""}, W, W, W, W},
    };
    for (const auto& c : cases) {
        // Brackets tell an empty argument, shown as [], from no arguments, which show nothing.
        std::string shown;
        for (const auto& a : c.args)
            shown += "[" + a + "]";
        EXPECT_EQ(choose_mode<FolderShelter>(c.args), c.folder_shelter) << shown;
        EXPECT_EQ(choose_mode<PlainTool>(c.args), c.plain) << shown;
        EXPECT_EQ(choose_mode<BackgroundTool>(c.args), c.background) << shown;
        EXPECT_EQ(choose_mode<BothTool>(c.args), c.both) << shown;
    }
}

}  // namespace
