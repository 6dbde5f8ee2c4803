#pragma once
// The words that every tool's window-less run shares: the switch that picks the run, and
// the per-user folder that a task of the system names, since the system starts the run
// without the window's environment. The words between them are the tool's own (the
// backup's: tools_files/backup/daily/daily_command_line.hpp).

#include <string>
#include <vector>

namespace standalone {

/// The first argument of the window-less run.
inline constexpr const char* HEADLESS_OPTION = "--backup";

/// Names the run's per-user folder: "--data-folder FOLDER", anywhere after the switch.
inline constexpr const char* DATA_FOLDER_OPTION = "--data-folder";

/// The words after the switch, the tool's apart from the data folder.
struct HeadlessWords {
    std::vector<std::string> tool_words;  ///< the tool's own, in their order
    std::string data_folder;              ///< "" when none is named
};

/// `args`, the words after HEADLESS_OPTION, parted: each DATA_FOLDER_OPTION goes with the
/// word after it (an option at the end, without one, goes too), and the first one followed
/// by a word other than "" names the folder. Everything else is the tool's.
HeadlessWords part_data_folder(const std::vector<std::string>& args);

/// The arguments after the program that start the window-less run with `words`:
/// HEADLESS_OPTION, the tool's words, then DATA_FOLDER_OPTION and the folder unless it is
/// "". part_data_folder of all but the first gives `words` back, for tool words that are
/// not DATA_FOLDER_OPTION.
std::vector<std::string> headless_arguments(const HeadlessWords& words);

}  // namespace standalone
