/*
 * Checks how a program and its arguments become the Exec line of a desktop entry.
 */
#include "platform/text/desktop_entry.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DesktopEntry, ExecLineQuoting)
{
    // Escaping happens twice, for the quotes and for the entry's string: $ gets two backslashes in
    // front and a literal backslash becomes four. A percent sign is doubled because a single one
    // starts a field code.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"/opt/q/FolderShelter", "--background", "FolderShelter"}, "/opt/q/FolderShelter --background FolderShelter"},
        {{"/home/u/My Apps/q", "x"}, R"("/home/u/My Apps/q" x)"},
        {{"/a/$HOME`x`\"q\"", "100%"}, R"("/a/\\$HOME\\`x\\`\\"q\\"" 100%%)"},
        {{R"(/a\b)", ""}, R"("/a\\\\b" "")"},
    };
    for (const auto& [words, exec] : cases)
        EXPECT_EQ(platform::desktop_exec(words[0], std::vector<std::string>(words.begin() + 1, words.end())), exec);
}

}  // namespace
