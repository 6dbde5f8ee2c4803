#pragma once
// The lines of a user's crontab that hold the program's daily tasks.

#include <string>
#include <vector>

namespace platform {

/// "MM HH * * * <command> # <name>": every word single-quoted, every "%" escaped for cron.
std::string cron_line(const std::string& hhmm, const std::vector<std::string>& words, const std::string& name);

/// `table` without the line of task `name`, with `line` appended when not empty.
std::string replace_task_line(const std::string& table, const std::string& name, const std::string& line);

}  // namespace platform
