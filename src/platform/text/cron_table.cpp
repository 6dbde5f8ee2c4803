/*
 * Writes daily tasks as crontab lines, replaces them in a table and reads them back. Writing
 * quotes the words for the shell first and escapes the command for cron second; reading undoes the
 * two in reverse order, cron's escapes and then the shell's quotes. The " # name" ending ties both
 * ways together: replace_task_line finds a line by it, and read_task_line takes the name from it.
 */
#include "platform/text/cron_table.hpp"

#include <cstdio>
#include <sstream>

#include "platform/text/command_line.hpp"

namespace platform {
namespace {

// cron reads "\\" as "\" and "\%" as "%", and ends the command at any other "%".
std::string escape_for_cron(const std::string& command)
{
    std::string escaped;
    for (char c : command) {
        if (c == '\\' || c == '%')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string unescape_for_cron(const std::string& command)
{
    std::string plain;
    for (size_t i = 0; i < command.size(); ++i) {
        // A backslash before another character is kept, for shell_words to interpret.
        if (command[i] == '\\' && i + 1 < command.size() && (command[i + 1] == '\\' || command[i + 1] == '%'))
            ++i;
        plain += command[i];
    }
    return plain;
}

// The words of a shell command made of quoted words; nullopt for anything else.
std::optional<std::vector<std::string>> shell_words(const std::string& command)
{
    std::vector<std::string> words;
    std::string word;
    // Tells an empty quoted word '', which counts as a word, from the gap between words.
    bool in_word = false;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ' ' || c == '\t') {
            if (in_word)
                words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else if (c == '\'') {
            const size_t end = command.find('\'', i + 1);
            if (end == std::string::npos)
                return std::nullopt;
            word += command.substr(i + 1, end - i - 1);
            in_word = true;
            i = end;
        } else if (c == '\\' && i + 1 < command.size()) {
            word += command[++i];
            in_word = true;
        } else if (std::string_view("\"$`;&|<>()*?[~#").find(c) != std::string_view::npos) {
            // Outside quotes these can make the shell expand, redirect or chain, so the text is no
            // plain list of words.
            return std::nullopt;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(std::move(word));
    return words;
}

}  // namespace

std::string cron_line(const std::string& hhmm, const std::vector<std::string>& words, const std::string& name)
{
    // Needs digits on both sides of the colon, or std::stoi throws. The numbers lose their leading
    // zeros, so "07:05" gives "5 7 * * *".
    const size_t colon = hhmm.find(':');
    const int hour = std::stoi(hhmm.substr(0, colon));
    const int minute = std::stoi(hhmm.substr(colon + 1));
    std::string command;
    for (const std::string& word : words)
        command.append(command.empty() ? "" : " ").append(quote_shell_argument(word));
    return std::to_string(minute) + " " + std::to_string(hour) + " * * * " + escape_for_cron(command) + " # " + name;
}

std::string replace_task_line(const std::string& table, const std::string& name, const std::string& line)
{
    const std::string mark = " # " + name;
    std::istringstream in(table);
    std::string kept, current;
    while (std::getline(in, current)) {
        // Compares the line's end, not its whole text, so a task is found whatever its time or
        // command.
        if (current.size() >= mark.size() && current.compare(current.size() - mark.size(), mark.size(), mark) == 0)
            continue;
        kept += current + "\n";
    }
    if (!line.empty())
        kept += line + "\n";
    return kept;
}

std::optional<CronTask> read_task_line(const std::string& line)
{
    int minute = -1, hour = -1, used = 0;
    // %n is not counted in sscanf's result, so used staying 0 is what shows that the three stars
    // did not match.
    if (std::sscanf(line.c_str(), "%d %d * * * %n", &minute, &hour, &used) != 2 || used == 0 || minute < 0 ||
        minute > 59 || hour < 0 || hour > 23)
        return std::nullopt;
    // The quoted words hold no " # " of their own outside quotes, so the last one marks the name.
    const size_t mark = line.rfind(" # ");
    // With no command, as in "5 9 * * * # x", mark is 9 and used is 10; the check keeps the length
    // below from wrapping.
    if (mark == std::string::npos || mark < static_cast<size_t>(used))
        return std::nullopt;
    std::optional<std::vector<std::string>> words =
        shell_words(unescape_for_cron(line.substr(static_cast<size_t>(used), mark - static_cast<size_t>(used))));
    if (!words || words->empty())
        return std::nullopt;
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", hour, minute);
    return CronTask{line.substr(mark + 3), hhmm, std::move(*words)};
}

}  // namespace platform
