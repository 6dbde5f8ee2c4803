/*
 * Writes the service and timer units of a daily task and reads back their words and time.
 * service_unit puts the words through exec_word, and service_words undoes that with exec_words;
 * timer_unit and timer_time are the same kind of pair for the time of day, as are unit_name_escape
 * and unit_name_unescape for names. The readers give nothing for a spelling they do not know, so a
 * change to what a writer puts out needs the same change in its reader.
 */
#include "platform/text/systemd_units.hpp"

#include <cstdio>
#include <sstream>

namespace platform {
namespace {

constexpr const char* HEX = "0123456789abcdef";

// The hyphen is not plain, because a bare one stands for "/"; it is written \x2d instead.
bool plain_in_unit_name(char c, bool first)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '_' ||
           (c == '.' && !first);
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes two digits even for small values, so a hex digit that follows in the text is not taken
// into the escape.
std::string escaped_byte(unsigned char c)
{
    return std::string("\\x") + HEX[c >> 4] + HEX[c & 15];
}

// One word of ExecStart=, in double quotes. systemd takes away the C escapes first, then
// reads "%" as a specifier and, when the program starts, "$" as a variable: both doubled.
// Bytes outside ASCII are escaped too, so a name that is not UTF-8 survives a unit file
// that must be.
std::string exec_word(const std::string& word)
{
    std::string quoted = "\"";
    for (char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '"')
            quoted += std::string("\\") + ch;
        else if (ch == '%' || ch == '$')
            quoted += std::string(2, ch);
        else if (c < 0x20 || c >= 0x7f)
            quoted += escaped_byte(c);
        else
            quoted += ch;
    }
    return quoted + "\"";
}

// The words of an ExecStart= line that exec_word wrote.
std::optional<std::vector<std::string>> exec_words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        // exec_word puts each word in quotes, so bare text means the line was not written by it.
        if (line[i] != '"')
            return std::nullopt;
        std::string word;
        for (++i;; ++i) {
            if (i >= line.size())
                return std::nullopt;
            const char c = line[i];
            if (c == '"')
                break;
            // A doubled sign is one literal sign: "100%%" reads as "100%".
            if ((c == '%' || c == '$') && i + 1 < line.size() && line[i + 1] == c) {
                word += c;
                ++i;
            } else if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) {
                word += line[++i];
            } else if (c == '\\' && i + 3 < line.size() && line[i + 1] == 'x' && hex_value(line[i + 2]) >= 0 &&
                       hex_value(line[i + 3]) >= 0) {
                word += static_cast<char>(hex_value(line[i + 2]) * 16 + hex_value(line[i + 3]));
                i += 3;
            } else if (c == '\\' || c == '%' || c == '$') {
                // A single % or $, or another escape, may mean something to systemd that cannot be
                // given back as a fixed word.
                return std::nullopt;
            } else {
                word += c;
            }
        }
        words.push_back(std::move(word));
        ++i;
    }
    if (words.empty())
        return std::nullopt;
    return words;
}

// The value of the first "key=" line of `unit`.
std::optional<std::string> value_of(const std::string& unit, const std::string& key)
{
    // Takes no notice of sections, and needs the key at the line's start with "=" right behind it.
    std::istringstream lines(unit);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    return std::nullopt;
}

// A description is one line, where "%" is a specifier too and a final "\" would join the next.
std::string description_text(const std::string& text)
{
    std::string plain;
    for (char c : text) {
        // A line break would end the value, and what follows would be read as a line of its own in
        // the unit.
        if (c == '\n' || c == '\r')
            c = ' ';
        else if (c == '\\')
            c = '/';
        plain += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return plain;
}

}  // namespace

std::string unit_name_escape(const std::string& name)
{
    std::string escaped;
    // "my-docs/a" becomes "my\x2ddocs-a", which keeps the hyphen and the slash apart.
    for (size_t i = 0; i < name.size(); ++i)
        escaped += name[i] == '/'                        ? std::string("-")
                   : plain_in_unit_name(name[i], i == 0) ? std::string(1, name[i])
                                                         : escaped_byte(static_cast<unsigned char>(name[i]));
    return escaped;
}

std::optional<std::string> unit_name_unescape(const std::string& unit)
{
    std::string name;
    for (size_t i = 0; i < unit.size(); ++i) {
        if (unit[i] == '\\') {
            // Checks that the backslash, the x and two hex digits are all there before decoding
            // them.
            if (i + 3 >= unit.size() || unit[i + 1] != 'x' || hex_value(unit[i + 2]) < 0 ||
                hex_value(unit[i + 3]) < 0)
                return std::nullopt;
            name += static_cast<char>(hex_value(unit[i + 2]) * 16 + hex_value(unit[i + 3]));
            i += 3;
        } else if (unit[i] == '-') {
            name += '/';
        } else if (plain_in_unit_name(unit[i], i == 0)) {
            name += unit[i];
        } else {
            // unit_name_escape would have escaped this character, a leading "." among them, so the
            // name is not its work.
            return std::nullopt;
        }
    }
    return name;
}

std::string service_unit(const std::string& description, const std::vector<std::string>& words)
{
    std::string command;
    for (const std::string& word : words)
        command.append(command.empty() ? "" : " ").append(exec_word(word));
    // With oneshot, systemd counts the service as still starting until the command exits.
    return "[Unit]\nDescription=" + description_text(description) +
           "\n\n[Service]\nType=oneshot\nExecStart=" + command + "\n";
}

std::string timer_unit(const std::string& description, const std::string& hhmm)
{
    // "07:30" gives "*-*-* 07:30:00", the form timer_time expects.
    return "[Unit]\nDescription=" + description_text(description) + "\n\n[Timer]\nOnCalendar=*-*-* " + hhmm +
           ":00\nPersistent=true\n\n[Install]\nWantedBy=timers.target\n";
}

std::optional<std::vector<std::string>> service_words(const std::string& unit)
{
    const std::optional<std::string> line = value_of(unit, "ExecStart");
    return line ? exec_words(*line) : std::nullopt;
}

std::optional<std::string> timer_time(const std::string& unit)
{
    const std::optional<std::string> when = value_of(unit, "OnCalendar");
    int hour = -1, minute = -1, used = 0;
    // sscanf returns 2 before ":00" is compared, so used must also equal the length, 14 for "*-*-*
    // 07:30:00", to show that the tail matched and nothing follows it.
    if (!when || std::sscanf(when->c_str(), "*-*-* %2d:%2d:00%n", &hour, &minute, &used) != 2 ||
        used != static_cast<int>(when->size()) || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", hour, minute);
    return std::string(hhmm);
}

}  // namespace platform
