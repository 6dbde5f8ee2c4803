// Commands run for their output: PowerShell's JSON and the plain output of a shell.

#include "helpers/family/processes.hpp"

#include <chrono>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "support/files.hpp"

namespace {

using namespace std::chrono_literals;
using test::make_program;

// Puts a script named pwsh first on PATH, so ps_json runs it instead of PowerShell. The script
// notes its arguments, one to a line, and prints whatever PWSH_OUT holds.
class FakePowerShell : public ::testing::Test {
protected:
    FakePowerShell()
    {
        make_program(bin / "pwsh", "printf '%s\\n' \"$@\" > \"$PWSH_ARGS\"\nprintf '%s' \"$PWSH_OUT\"\n");
    }
    // Declared before the two variables because their values are built from it; they are also
    // restored before the folder goes.
    test::TempDir bin;
    test::ScopedEnv path{"PATH", (bin.path() + ":/usr/bin:/bin").c_str()};
    test::ScopedEnv args{"PWSH_ARGS", (bin / "args").c_str()};
};

TEST_F(FakePowerShell, OutputsAsLists)
{
    struct Case {
        const char* what;
        const char* out;
        std::vector<nlohmann::json> expected;
    };
    // The result is a list whatever the shape of the output: a single object or bare value becomes
    // a list of one, an array gives its elements, and no output or text that isn't JSON gives an
    // empty list.
    const std::vector<Case> cases = {
        {"nothing", "", {}},
        {"one object", R"({"Name":"الصور","Size":3})", {nlohmann::json{{"Name", "الصور"}, {"Size", 3}}}},
        {"several", R"([{"a":1},{"a":2}])", {nlohmann::json{{"a", 1}}, nlohmann::json{{"a", 2}}}},
        {"not JSON", "Get-Thing : not recognised", {}},
        {"a bare value", "42", {nlohmann::json(42)}},
        {"bad bytes dropped", "[\"a\xff\"]", {nlohmann::json("a")}},
    };
    for (const auto& c : cases) {
        test::ScopedEnv out("PWSH_OUT", c.out);
        EXPECT_EQ(helpers::ps_json("Get-Thing"), c.expected) << c.what;
    }
    // Each run overwrites the file, so this is the last one's: three arguments, the whole command
    // being the third.
    EXPECT_EQ(test::read_file(bin / "args"),
              "-NoProfile\n-Command\n[Console]::OutputEncoding=[Text.Encoding]::UTF8; Get-Thing | ConvertTo-Json -Depth "
              "3 -Compress\n");
}

TEST(PowerShell, MissingOrSlowReachesTheCaller)
{
    test::TempDir bin;
    test::ScopedEnv path("PATH", bin.path().c_str());
    EXPECT_THROW(helpers::ps_json("Get-Thing"), std::system_error);
    // The path to sleep is absolute because PATH now holds nothing but the temporary folder.
    make_program(bin / "pwsh", "exec /bin/sleep 5\n");
    EXPECT_THROW(helpers::ps_json("Get-Thing", 1s), std::runtime_error);
}

TEST(RunOut, BytesAndOrder)
{
    // Standard output comes first and the error output after it, not in the order written: a, b, c
    // gives "acb".
    EXPECT_EQ(helpers::run_out("printf a; printf b >&2; printf c"), "acb");
    EXPECT_EQ(helpers::run_out("printf 'مصر'"), "مصر");
    // Not UTF-8: read as code page 1256, where 0xE3 0xD5 0xD1 spell "مصر".
    EXPECT_EQ(helpers::run_out("printf '\\343\\325\\321'"), "مصر");
    // A list of arguments is run without a shell, so the space and the $(...) arrive as they are.
    EXPECT_EQ(helpers::run_out(std::vector<std::string>{"/bin/echo", "two words", "$(no shell)"}), "two words $(no shell)\n");
    EXPECT_THROW(helpers::run_out("sleep 5", 1s), std::runtime_error);
    EXPECT_THROW(helpers::run_out(std::vector<std::string>{"/no/such/program"}), std::system_error);
}

// The limit holds whether the command keeps its outputs open or closes them and goes on.
TEST(RunOut, TimeLimitHoldsWhenTheOutputsAreClosed)
{
    // The second command closes both outputs at once, so reading ends immediately while the
    // process lives on for 6 seconds; the limit must cover the wait for its exit too. Under 4
    // seconds shows that neither was waited out.
    for (const char* command : {"sleep 6", "exec >&- 2>&-; sleep 6"}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(helpers::run_out(command, 1s), std::runtime_error) << command;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << command;
    }
    // A closed standard output doesn't stop the error output from being collected, and exit code 3
    // is not an error to the caller.
    EXPECT_EQ(helpers::run_out("exec >&-; printf late >&2; sleep 0.2; exit 3", 5s), "late");
}

}  // namespace
