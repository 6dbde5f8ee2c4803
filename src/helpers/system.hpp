#pragma once
// The system's file manager, wastebasket, elevation and command output, for tool pages.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tk/widget.hpp"

namespace helpers {

/// The file manager opens the folder that holds `p` with `p` selected; does not wait.
void show_in_folder(const std::string& p);
/// Opens `p` with its associated program; throws std::system_error on failure.
void open_path(const std::string& p);
/// The error box, titled "غلط", shown before any work starts.
void error_box(tk::Widget& parent, const std::string& message);
/// The information box, titled "تمام".
void info_box(tk::Widget& parent, const std::string& message);
/// A yes/no question; true for yes.
bool ask(tk::Widget& parent, const std::string& title, const std::string& msg);

bool is_admin();
/// Starts `exe` with `args` elevated; false when refused or not started.
bool run_as_admin(const std::string& exe, const std::string& args);
/// Runs console command `cmd` elevated in a visible console; false when refused.
bool admin_cmd(const std::string& cmd, bool keep_open = true);

/// Runs a PowerShell pipeline and reads its output as JSON: a list of values (empty for
/// no or bad output). Throws on a time-out or when PowerShell cannot be started.
std::vector<nlohmann::json> ps_json(const std::string& cmd, std::chrono::seconds timeout = std::chrono::seconds(60));

/// Runs a command text through the system's shell, or a list (program first) directly;
/// gives standard output then standard error, as UTF-8, else read as code page 1256.
/// Throws on a time-out or when it cannot be started.
std::string run_out(const std::string& command, std::chrono::seconds timeout = std::chrono::seconds(60));
std::string run_out(const std::vector<std::string>& command, std::chrono::seconds timeout = std::chrono::seconds(60));

/// Moves `path` to the wastebasket; false when it could not.
bool recycle(const std::string& path);

}  // namespace helpers
