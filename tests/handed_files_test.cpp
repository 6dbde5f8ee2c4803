/*
 * Hands one HandedFiles batches of files at made-up times, all offsets from a fixed start, and
 * compares the list each add returns, so the test never has to wait.
 */
#include "standalone/window/handed_files.hpp"

#include <gtest/gtest.h>

namespace {

using standalone::HandedFiles;
using namespace std::chrono_literals;

TEST(HandedFiles, FilesThatComeTogetherMakeOneListAndALaterChoiceItsOwn)
{
    const HandedFiles::Clock::time_point start{};
    struct Arrival {
        HandedFiles::Clock::duration after_start;
        std::vector<std::string> files;
        std::vector<std::string> listed;
    };
    const Arrival arrivals[] = {
        {1s, {"ب.pdf"}, {"أ.pdf", "ب.pdf"}},
        {3s, {"ج.pdf", "أ.pdf"}, {"أ.pdf", "ب.pdf", "ج.pdf"}},  // none listed twice
        {7s, {"د.pdf"}, {"أ.pdf", "ب.pdf", "ج.pdf", "د.pdf"}},   // within moments of the last one
        {20s, {"هـ.pdf"}, {"هـ.pdf"}},                           // a later choice
    };
    // Whether a batch joins depends on the gap since the batch before it: 7s comes 4s after 3s and
    // joins, 20s comes 13s after 7s and starts afresh.
    HandedFiles handed({"أ.pdf"}, start);
    for (const Arrival& arrival : arrivals)
        EXPECT_EQ(handed.add(arrival.files, start + arrival.after_start), arrival.listed);
}

}  // namespace
