#pragma once
// Starting a tool's background mode with the user's session, and at once.

#include <string>
#include <string_view>
#include <vector>

#include "helpers/autostart_name.hpp"
#include "tk/variable.hpp"
#include "tk/widget.hpp"

namespace helpers {

/// Where Windows keeps the autostart values, under the current user.
inline constexpr const char* RUN_KEY = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const char* AUTOSTART_TEXT = "  شغّلها في الخلفية مع فتح الويندوز (حتى لو البرنامج مقفول)";

/// The arguments after the program that start the tool's background mode.
std::vector<std::string> background_arguments(std::string_view tool_id);
bool is_autostart(std::string_view tool_id);
/// Writes (`on`) or removes the autostart entry; an entry missing on removal is fine.
void set_autostart(std::string_view tool_id, bool on);
/// Starts the tool's background mode in a new process now, without waiting.
void start_background_now(std::string_view tool_id);
/// A check button for the autostart entry; gives its variable.
tk::BoolVar& autostart_box(tk::Widget& parent, std::string_view tool_id, const std::string& text = AUTOSTART_TEXT);

}  // namespace helpers
