#include "platform/cron_table.hpp"

#include <sstream>

#include "platform/command_line.hpp"

namespace platform {

std::string cron_line(const std::string& hhmm, const std::vector<std::string>& words, const std::string& name)
{
    const size_t colon = hhmm.find(':');
    const int hour = std::stoi(hhmm.substr(0, colon));
    const int minute = std::stoi(hhmm.substr(colon + 1));
    std::string command;
    for (const std::string& word : words) {
        // cron turns a bare "%" into a line break; "\%" reaches the shell as "%".
        std::string escaped;
        for (char c : quote_shell_argument(word)) {
            if (c == '%')
                escaped += '\\';
            escaped += c;
        }
        command += (command.empty() ? "" : " ") + escaped;
    }
    return std::to_string(minute) + " " + std::to_string(hour) + " * * * " + command + " # " + name;
}

std::string replace_task_line(const std::string& table, const std::string& name, const std::string& line)
{
    // The separator is part of the match, so removing task "b" leaves a line ending in " # ab"
    // alone.
    const std::string mark = " # " + name;
    std::istringstream in(table);
    std::string kept, current;
    while (std::getline(in, current)) {
        if (current.size() >= mark.size() && current.compare(current.size() - mark.size(), mark.size(), mark) == 0)
            continue;
        // Every kept line ends in a newline, even if the table's last one had none, so the
        // appended line starts on its own.
        kept += current + "\n";
    }
    if (!line.empty())
        kept += line + "\n";
    return kept;
}

}  // namespace platform
