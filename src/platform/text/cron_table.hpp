#pragma once
// The lines of a user's crontab that hold the program's daily tasks.

#include <optional>
#include <string>
#include <vector>

namespace platform {

/// "MM HH * * * <command> # <name>": every word single-quoted, then every "\" and "%"
/// escaped with a backslash, which cron takes away before the shell sees the command.
std::string cron_line(const std::string& hhmm, const std::vector<std::string>& words, const std::string& name);

/// `table` without the line of task `name`, with `line` appended when not empty.
std::string replace_task_line(const std::string& table, const std::string& name, const std::string& line);

/// A daily line as cron_line writes it, read back.
struct CronTask {
    std::string name;
    std::string hhmm;                ///< "HH:MM"
    std::vector<std::string> words;  ///< the program and its arguments
};
/// The task of `line`, or nothing when it is not a daily line with a name.
std::optional<CronTask> read_task_line(const std::string& line);

}  // namespace platform
