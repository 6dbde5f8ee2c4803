#pragma once
// Starting another program directly (never through a shell) and collecting what it says.

#include <chrono>
#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
    int exit_code = -1;      ///< -1: it could not be started, was killed or timed out
    std::string out;         ///< standard output
    std::string err;         ///< standard error, or why it could not be started
    bool started = false;    ///< false: the program could not be started
    bool timed_out = false;  ///< true: it was killed when the time ran out
};

/// Runs `program` (looked up on PATH when it holds no separator) with `args`, feeding it
/// `input`, without a console window; waits at most `limit`, then kills it.
ProcessResult run_captured(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input = "",
                           std::chrono::milliseconds limit = std::chrono::seconds(60));

/// Runs `command` through the system's command shell (cmd.exe /c, or /bin/sh -c).
ProcessResult run_shell_captured(const std::string& command, std::chrono::milliseconds limit);

/// The PowerShell program: Windows PowerShell by its full path, pwsh (PowerShell for Linux)
/// elsewhere.
std::string powershell_program();

/// Starts `program` with `args` as a process of its own, without a console window and
/// without waiting; throws std::system_error when it cannot be started.
void start_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
