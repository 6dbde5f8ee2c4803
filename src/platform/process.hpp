#pragma once
// Starting another program directly (never through a shell) and collecting what it says.

#include <chrono>
#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
    int exit_code = -1;  ///< -1: it could not be started, was killed or timed out
    std::string out;     ///< standard output
    std::string err;     ///< standard error, or why it could not be started
};

/// Runs `program` (looked up on PATH when it holds no separator) with `args`, feeding it
/// `input`, without a console window; waits at most `limit`, then kills it.
ProcessResult run_captured(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input = "",
                           std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace platform
