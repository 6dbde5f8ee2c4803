/*
 * Translates between the words of a command line and a DailyCommand, in both directions. Reading
 * takes the data folder out first and hands the remaining words to action_of; writing has WordsOf
 * spell the action and adds the folder again. daily_command_of reads a whole argument list by way
 * of read_daily_command, so a stored task and a live run are understood alike.
 */
#include "tools_files/backup/daily/daily_command_line.hpp"

#include <algorithm>

#include "platform/app_paths.hpp"

namespace tools_files {
namespace {

using Words = std::vector<std::string>;

constexpr const char* USAGE = "الاستخدام: FolderShelter --backup <الفولدر المصدر> <فولدر النسخة>\n";

bool is_option(const std::string& word)
{
    return word.rfind("--", 0) == 0;
}

// The reader and the writer of each command's words, side by side: a new command is one
// more line in each.

std::variant<DailyAction, UsageError> action_of(const Words& words)
{
    if (!words.empty() && words[0] == CATCH_UP_OPTION)
        return CatchUp{};
    if (!words.empty() && words[0] == REMOVE_ALL_OPTION)
        return RemoveDailyBackups{};
    // Otherwise the two folders, for which no option stands.
    for (size_t i = 0; i < std::min<size_t>(words.size(), 2); ++i) {
        // Checked before the count, so a lone unknown option is named in the message instead of
        // getting the bare usage line. A third word is not looked at.
        if (is_option(words[i]))
            return UsageError{"الاختيار ده مش معروف: " + words[i] + "\n" + USAGE};
    }
    if (words.size() < 2)
        return UsageError{USAGE};
    return CopyFolders{words[0], words[1]};
}

// std::visit needs an overload for each alternative, so a new action without one here does not
// compile.
struct WordsOf {
    Words operator()(const CopyFolders& copy) const { return {copy.src, copy.dst}; }
    Words operator()(const CatchUp&) const { return {CATCH_UP_OPTION}; }
    Words operator()(const RemoveDailyBackups&) const { return {REMOVE_ALL_OPTION}; }
};

}  // namespace

ReadCommand read_daily_command(const std::vector<std::string>& args)
{
    standalone::HeadlessWords parted = standalone::part_data_folder(args);
    std::variant<DailyAction, UsageError> action = action_of(parted.tool_words);
    if (const UsageError* wrong = std::get_if<UsageError>(&action))
        return *wrong;
    return DailyCommand{std::get<DailyAction>(std::move(action)), std::move(parted.data_folder)};
}

std::vector<std::string> daily_command_arguments(const DailyCommand& command)
{
    return standalone::headless_arguments({std::visit(WordsOf{}, command.action), command.data_folder});
}

std::optional<DailyCommand> daily_command_of(const std::vector<std::string>& args)
{
    // read_daily_command expects the words after this one, so it is checked here and then left
    // out.
    if (args.empty() || args[0] != standalone::HEADLESS_OPTION)
        return std::nullopt;
    ReadCommand read = read_daily_command(std::vector<std::string>(args.begin() + 1, args.end()));
    if (DailyCommand* command = std::get_if<DailyCommand>(&read))
        return std::move(*command);
    // The usage message is dropped: a caller asking about a stored task only learns that it is no
    // such command.
    return std::nullopt;
}

std::vector<std::string> daily_task_arguments(const DailyAction& action)
{
    // Names the folder outright, even when it is the default one.
    return daily_command_arguments({action, platform::app_data_base()});
}

}  // namespace tools_files
