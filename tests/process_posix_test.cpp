// Starting programs: detached, and run with their output captured.

#include "platform/process.hpp"

#include <chrono>
#include <system_error>

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace {

using namespace std::chrono_literals;
using test::make_program;
using test::wait_for_file;

TEST(StartDetached, RunsTheProgramWithItsArgumentsAndDoesNotWait)
{
    test::TempDir dir;
    // The program sleeps 200 ms before writing, so a start that waited for it could not stay under
    // the 150 ms below. The brackets show where each argument ends: "Tool Id" must arrive as one.
    make_program(dir / "prog", "sleep 0.2; printf '[%s]' \"$@\" > \"$OUT\"\n");
    test::ScopedEnv out("OUT", (dir / "args").c_str());
    const auto start = std::chrono::steady_clock::now();
    platform::start_detached(dir / "prog", {"--background", "Tool Id"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_EQ(wait_for_file(dir / "args"), "[--background][Tool Id]");
    EXPECT_THROW(platform::start_detached(dir / "missing", {}), std::system_error);
}

TEST(RunCaptured, InputOutputErrorAndLimits)
{
    platform::ProcessResult r = platform::run_captured("/bin/sh", {"-c", "cat; echo oops >&2; exit 4"}, "سطر\n");
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.out, "سطر\n");
    EXPECT_EQ(r.err, "oops\n");

    const std::string big(1 << 20, 'x');  // more than a pipe holds, both ways
    // cat writes back while it is still being fed, so input and output must be served together;
    // sending everything first would leave both sides blocked on full pipes.
    r = platform::run_captured("/bin/cat", {}, big);
    EXPECT_EQ(r.out.size(), big.size());

    // Writing to a closed pipe must neither end the test process nor turn the program's own exit
    // code 0 into a failure.
    r = platform::run_captured("/bin/sh", {"-c", "exec 0<&-; sleep 0.1"}, big);  // stops reading at once
    EXPECT_EQ(r.exit_code, 0);

    const auto start = std::chrono::steady_clock::now();
    r = platform::run_captured("/bin/sleep", {"10"}, "", std::chrono::milliseconds(200));
    EXPECT_EQ(r.exit_code, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    // Unlike start_detached, a program that can't be started is reported in the result, with -1
    // and a text in err, not by an exception.
    r = platform::run_captured("no-such-program-here", {});
    EXPECT_EQ(r.exit_code, -1);
    EXPECT_FALSE(r.err.empty());
}

}  // namespace
