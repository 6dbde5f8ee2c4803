/*
 * Checks the exact text one argument becomes on a Windows command line, with blanks, quotes,
 * backslashes or nothing in it.
 */
#include "platform/text/command_line.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindowsQuoting, RoundTripsTheStandardRules)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"two words", "\"two words\""},
        {"", "\"\""},
        {R"(D:\)", R"(D:\)"},
        {R"(D:\My Photos\)", R"("D:\My Photos\\")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(a\\"b)", R"("a\\\\\"b")"},
    };
    for (const auto& [arg, quoted] : cases)
        EXPECT_EQ(platform::quote_windows_argument(arg), quoted) << arg;
    // The flag forces quotes where none are needed; the final backslash is then doubled so that it
    // does not escape the closing quote.
    EXPECT_EQ(platform::quote_windows_argument(R"(D:\)", true), R"("D:\\")");
}

}  // namespace
