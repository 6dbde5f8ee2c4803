#pragma once
// The systemd user units of a daily task: a timer, and the service it starts.

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// `name` as a unit name, escaped as systemd-escape does: "/" becomes "-", and every other
/// byte but ASCII letters, digits, ":", "_" and "." (and a leading ".") becomes "\xNN".
std::string unit_name_escape(const std::string& name);
/// The name that unit_name_escape gave `unit` (without its suffix); nothing when `unit` is
/// not such a name.
std::optional<std::string> unit_name_unescape(const std::string& unit);

/// The service that runs `words` (an absolute program and its arguments) once.
std::string service_unit(const std::string& description, const std::vector<std::string>& words);
/// The timer that starts its service every day at `hhmm` ("HH:MM"), and at once when that
/// time passed while the computer was off or asleep.
std::string timer_unit(const std::string& description, const std::string& hhmm);

/// The words of a service that service_unit wrote; nothing for any other text.
std::optional<std::vector<std::string>> service_words(const std::string& unit);
/// "HH:MM" of a timer that timer_unit wrote; nothing for any other text.
std::optional<std::string> timer_time(const std::string& unit);

}  // namespace platform
