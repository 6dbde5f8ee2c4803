/*
 * Runs a tool through the program's entry with "--backup" and checks that the headless function's
 * arguments and exit code pass through unchanged.
 */
#include "standalone/window/run.hpp"

#include <gtest/gtest.h>

#include "support/plain_tool.hpp"

namespace {

using test::PlainTool;

struct RecordingTool : PlainTool {
    static constexpr std::string_view id = "RecordingTool";
    // Static because headless() is; each call replaces it, so it holds the last call's arguments.
    static inline std::vector<std::string> received;
    static int headless(const std::vector<std::string>& args)
    {
        received = args;
        return 7;
    }
};

TEST(Run, HeadlessGetsEverythingAfterTheSwitchInOrder)
{
    EXPECT_EQ(standalone::run<RecordingTool>({"--backup", "D:\\a", "E:\\b", "extra"}), 7);
    EXPECT_EQ(RecordingTool::received, (std::vector<std::string>{"D:\\a", "E:\\b", "extra"}));
    // The switch alone still runs headless, with an empty list.
    EXPECT_EQ(standalone::run<RecordingTool>({"--backup"}), 7);
    EXPECT_TRUE(RecordingTool::received.empty());
}

}  // namespace
