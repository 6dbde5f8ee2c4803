#pragma once
// The system's file manager, wastebasket, elevation and command output, for tool pages.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/desktop.hpp"
#include "tk/widget.hpp"

namespace helpers {

// The operations of the desktop are the platform layer's own, under the same names.
using platform::admin_cmd;
using platform::is_admin;
using platform::open_path;
using platform::recycle;
using platform::run_as_admin;
using platform::show_in_folder;

/// The error box, titled "غلط", shown before any work starts.
void error_box(tk::Widget& parent, const std::string& message);
/// The information box, titled "تمام".
void info_box(tk::Widget& parent, const std::string& message);
/// A yes/no question; true for yes.
bool ask(tk::Widget& parent, const std::string& title, const std::string& msg);

/// Runs a PowerShell pipeline and reads its output as JSON: a list of values (empty for
/// no or bad output). Throws on a time-out or when PowerShell cannot be started.
std::vector<nlohmann::json> ps_json(const std::string& cmd, std::chrono::seconds timeout = std::chrono::seconds(60));

/// Runs a command text through the system's shell, or a list (program first) directly;
/// gives standard output then standard error, as UTF-8, else read as code page 1256.
/// Throws on a time-out or when it cannot be started.
std::string run_out(const std::string& command, std::chrono::seconds timeout = std::chrono::seconds(60));
std::string run_out(const std::vector<std::string>& command, std::chrono::seconds timeout = std::chrono::seconds(60));

}  // namespace helpers
