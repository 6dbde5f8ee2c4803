#pragma once
// The Task Scheduler's definition of a daily task, as schtasks /Create /XML reads it.

#include <string>

namespace platform {

/// A task that runs `command` with `arguments` (the rest of its command line) every day
/// at `hhmm` ("HH:MM") from day `date` ("YYYY-MM-DD") on: also on battery, without a time
/// limit, at the first chance after a start missed while the computer was asleep or off,
/// and never twice at once.
std::string daily_task_xml(const std::string& date, const std::string& hhmm, const std::string& command,
                           const std::string& arguments);

}  // namespace platform
