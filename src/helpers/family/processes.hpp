#pragma once
// Other programs' output, read as text or JSON.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace helpers {

/// Runs a PowerShell pipeline and reads its output as JSON: a list of values (empty for
/// no or bad output). Throws on a time-out or when PowerShell cannot be started.
std::vector<nlohmann::json> ps_json(const std::string& cmd, std::chrono::seconds timeout = std::chrono::seconds(60));

/// Runs a command text through the system's shell, or a list (program first) directly;
/// gives standard output then standard error, as UTF-8, else read as code page 1256.
/// Throws on a time-out or when it cannot be started.
std::string run_out(const std::string& command, std::chrono::seconds timeout = std::chrono::seconds(60));
std::string run_out(const std::vector<std::string>& command, std::chrono::seconds timeout = std::chrono::seconds(60));

}  // namespace helpers
