#pragma once
// The backup's window-less command line, read and written here alone: the arguments that
// the system's daily tasks and the catch-up entry are given, and what the run reads back.
//
//   --backup SRC DST [--data-folder FOLDER]      copies SRC into DST
//   --backup --catch-up [--data-folder FOLDER]   runs the backups of missed days
//   --backup --remove-daily-backups              removes every daily task (uninstaller)
//
// "--backup" and "--data-folder" are those of every tool's window-less run
// (standalone/headless_line.hpp); the words between them are the backup's. A word that
// begins with "--" is an option, never a folder: the page names folders by absolute paths.
// Words after a whole command are ignored, so a task that a later version wrote with more
// words still runs.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "standalone/headless_line.hpp"

namespace tools_files {

inline constexpr const char* CATCH_UP_OPTION = "--catch-up";
inline constexpr const char* REMOVE_ALL_OPTION = "--remove-daily-backups";

/// `--backup SRC DST`: copies the new and changed files of `src` into `dst`.
struct CopyFolders {
    std::string src;
    std::string dst;
    bool operator==(const CopyFolders&) const = default;
};

/// `--backup --catch-up`: runs, once each, the daily backups whose last run is older than
/// their last due time.
struct CatchUp {
    bool operator==(const CatchUp&) const = default;
};

/// `--backup --remove-daily-backups`: removes every daily task and the catch-up entry.
struct RemoveDailyBackups {
    bool operator==(const RemoveDailyBackups&) const = default;
};

/// What a window-less run of the backup is asked to do. A new command is one more
/// alternative, spelled in daily_command_line.cpp's reader and writer.
using DailyAction = std::variant<CopyFolders, CatchUp, RemoveDailyBackups>;

/// A whole command line of the backup's window-less run.
struct DailyCommand {
    DailyAction action;
    std::string data_folder;  ///< the per-user folder it names; "" for the default one
    bool operator==(const DailyCommand&) const = default;
};

/// A command line that asks for nothing the run knows: too few folders, or an unknown
/// option. The run says `message` and ends with status 2.
struct UsageError {
    std::string message;
    bool operator==(const UsageError&) const = default;
};

using ReadCommand = std::variant<DailyCommand, UsageError>;

/// The command of `args`, the words after "--backup".
ReadCommand read_daily_command(const std::vector<std::string>& args);

/// The arguments after the program that make `command`, beginning with "--backup":
/// daily_command_of gives `command` back (for folders that do not begin with "--").
std::vector<std::string> daily_command_arguments(const DailyCommand& command);
/// The command of `args`, the arguments after the program (those of a system's task);
/// nothing when they are no command of the backup's window-less run.
std::optional<DailyCommand> daily_command_of(const std::vector<std::string>& args);

/// What a task of the system passes after the program to run `action`: with the data
/// folder this process uses, since the system's environment may not point to it.
std::vector<std::string> daily_task_arguments(const DailyAction& action);

}  // namespace tools_files
