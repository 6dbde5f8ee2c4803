/*
 * Checks how work handed to run_bg reports back to a page: the work may sleep or throw, while the
 * tick and done callbacks come from a poll that needs the event loop running. So each test starts
 * its runs, pumps the loop until the expected result is in, and then looks at what the callbacks
 * recorded in local variables.
 */
#include "helpers/window/run_bg.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"

namespace {

using namespace std::chrono_literals;

class RunBgTest : public test::TkTest {};

TEST_F(RunBgTest, RunBgHandsOverOnThePollAfterTheWorkEnds)
{
    tk::Frame& page = root->add<tk::Frame>();
    std::vector<std::string> events;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration done_after{};
    helpers::run_bg<int>(
        page, [] { return 42; },
        [&](helpers::BgResult<int> r) {
            events.push_back("done " + std::to_string(*r.value));
            done_after = std::chrono::steady_clock::now() - start;
        },
        [&] { events.push_back("tick"); });
    EXPECT_TRUE(events.empty()) << "never from inside run_bg";
    ASSERT_TRUE(pump_until([&] { return !events.empty() && events.back() == "done 42"; }, 5s)) << "done comes";
    EXPECT_EQ(events, (std::vector<std::string>{"tick", "done 42"}));
    // The work ends at once, yet done waits for the first poll at about 120 ms; 110 leaves a
    // little room for the timer.
    EXPECT_GE(done_after, 110ms);

    // Errors come as values; a slow worker gets several ticks, the last just before done.
    events.clear();
    // With polls every 120 ms, 300 ms of work is seen as ended at about 360 ms: some three ticks,
    // then the error.
    helpers::run_bg<int>(
        page,
        [] {
            std::this_thread::sleep_for(300ms);
            throw std::runtime_error("القرص اتشال");
            // Never reached, but it makes the lambda return int; without it the return type would
            // be void.
            return 0;
        },
        [&](helpers::BgResult<int> r) { events.push_back(r.failed() ? "error " + r.error : "value"); },
        [&] { events.push_back("tick"); });
    ASSERT_TRUE(pump_until([&] { return !events.empty() && events.back().starts_with("error"); }, 5s)) << "the error comes";
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.back(), "error القرص اتشال");
    EXPECT_EQ(events[events.size() - 2], "tick");
}

TEST_F(RunBgTest, RunBgForAGonePageCallsNothingButTheWorkRunsOn)
{
    tk::Frame& page = root->add<tk::Frame>();
    // Shared with the work, which holds its own copy, so the flag lives as long as either side
    // needs it.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    int calls = 0;
    helpers::run_bg<int>(
        page,
        [finished] {
            std::this_thread::sleep_for(200ms);
            finished->store(true);
            return 1;
        },
        [&](helpers::BgResult<int>) { ++calls; }, [&] { ++calls; });
    // Destroyed before the event loop has run, so no poll has come yet.
    page.destroy();
    EXPECT_TRUE(pump_until([&] { return finished->load(); }, 5s)) << "the work runs on";
    // A fixed wait past the next looks at the work (every 120 ms): nothing may be called.
    test::pump(*root, 300ms);
    EXPECT_EQ(calls, 0);
}

TEST_F(RunBgTest, SeveralRunsAtOnce)
{
    tk::Frame& page = root->add<tk::Frame>();
    std::vector<int> results;
    for (int i = 0; i < 4; ++i)
        helpers::run_bg<int>(
            page,
            [i] {
                // Sleeps of 200, 150, 100 and 50 ms: the last one started ends first.
                std::this_thread::sleep_for(std::chrono::milliseconds(50 * (4 - i)));
                return i;
            },
            [&](helpers::BgResult<int> r) { results.push_back(*r.value); });
    ASSERT_TRUE(pump_until([&] { return results.size() == 4; }, 5s)) << results.size() << " of 4 ended";
    // Runs that end between the same two polls have no fixed order, so only the set of values is
    // compared.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
