/*
 * Quotes program arguments so that the receiving parser gives back the same text: Windows command
 * lines by doubling backslashes before quotes, POSIX shell words by single quotes.
 */
#include "platform/text/command_line.hpp"

namespace platform {

std::string quote_windows_argument(const std::string& arg, bool always)
{
    if (!always && !arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos)
        return arg;
    // Backslashes count only before a quote: double them there, and before the closing quote.
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Doubles the pending backslashes and adds one for the quote itself: a quote after one
            // backslash is written after three.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

std::string windows_command_line(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args)
        line.append(line.empty() ? "" : " ").append(quote_windows_argument(arg));
    return line;
}

std::string quote_shell_argument(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg) {
        // Closes the quoted run, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace platform
