#pragma once
// Spelling arguments for the programs that read them: Windows command lines and the
// shell that cron runs.

#include <string>
#include <vector>

namespace platform {

/// `arg` quoted so that the standard Windows parsing (CommandLineToArgvW) gives it back;
/// in double quotes when it needs them, or `always`.
std::string quote_windows_argument(const std::string& arg, bool always = false);
/// The arguments joined into one Windows command line.
std::string windows_command_line(const std::vector<std::string>& args);

/// `arg` in single quotes for a POSIX shell, embedded quotes escaped.
std::string quote_shell_argument(const std::string& arg);

}  // namespace platform
