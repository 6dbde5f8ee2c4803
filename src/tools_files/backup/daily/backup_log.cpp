#include "tools_files/backup/daily/backup_log.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "helpers/counts.hpp"
#include "helpers/data_files.hpp"
#include "platform/private_files.hpp"

namespace tools_files {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t utf8_sequence_length(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    return length;
}

// Characters that would break the line or the reader's view of it: the C0 and C1
// controls (line feed, carriage return, next line...), delete and the Unicode line and
// paragraph separators.
bool breaks_the_line(std::string_view character)
{
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    if (character.size() == 2)
        return lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
    return character == "\xE2\x80\xA8" || character == "\xE2\x80\xA9";
}

bool is_hex_digit(char c, bool lower_too)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (lower_too && c >= 'a' && c <= 'f');
}

// In a name of the log line, the characters that could be read as the end of its field
// (a space at either end, beside another space or before "->") or as an escape (a
// backslash before x and two hex digits).
bool ends_the_field(std::string_view name, size_t at)
{
    if (name[at] == ' ')
        return at == 0 || at + 1 == name.size() || name[at - 1] == ' ' || name[at + 1] == ' ' ||
               name.substr(at + 1).starts_with("->");
    return name[at] == '\\' && at + 3 < name.size() && name[at + 1] == 'x' && is_hex_digit(name[at + 2], true) &&
           is_hex_digit(name[at + 3], true);
}

std::string escaped(std::string_view text, bool name)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8_sequence_length(text.substr(at));
        const std::string_view character = text.substr(at, length ? length : 1);
        if (length && !breaks_the_line(character) && !(name && ends_the_field(text, at))) {
            out += character;
        } else {
            for (unsigned char c : character) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X", c);
                out += escape;
            }
        }
        at += character.size();
    }
    return out;
}

// What `field` would have been written from: each \xNN the byte it stands for.
std::string unescaped(std::string_view field)
{
    std::string out;
    for (size_t at = 0; at < field.size();) {
        if (field.substr(at).starts_with("\\x") && at + 3 < field.size() && is_hex_digit(field[at + 2], false) &&
            is_hex_digit(field[at + 3], false)) {
            out += static_cast<char>(std::stoi(std::string(field.substr(at + 2, 2)), nullptr, 16));
            at += 4;
        } else {
            out += field[at++];
        }
    }
    return out;
}

}  // namespace

std::string loggable(std::string_view text)
{
    return escaped(text, false);
}

std::string log_name(std::string_view name)
{
    return escaped(name, true);
}

bool is_log_name(std::string_view field)
{
    return log_name(unescaped(field)) == field;
}

std::string minute_text(const std::tm& t)
{
    char time[64];
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min);
    return time;
}

namespace {

std::string line_start(const std::tm& ended, const std::string& src, const std::string& dst)
{
    return minute_text(ended) + "  " + log_name(src) + " -> " + log_name(dst) + "  ";
}

}  // namespace

std::string log_line(const std::tm& ended, const std::string& src, const std::string& dst,
                     const CopyResult& result)
{
    // Where another source of the same name keeps the copy's own name, the line says which
    // folder got the copy (after the counts, which readers of the log find by their words).
    const std::string apart = result.apart ? "، النسخة في " + log_name(result.target_root) : "";
    return line_start(ended, src, dst) + "نسخ " + std::to_string(result.copied) +
           "، متغيرش " + std::to_string(result.skipped) + "، فشل " + std::to_string(result.failed) + apart +
           (result.clock_behind.empty() ? ""
                                        : "، ساعة الجهاز كانت قبل آخر نسخة، فالنسخ القديمة في " +
                                              loggable(result.clock_behind)) +
           "\r\n";
}

std::string not_copied_line(const std::tm& ended, const std::string& src, const std::string& dst, const char* why)
{
    return line_start(ended, src, dst) + why + "\r\n";
}

namespace {

// Where the first block at or after `from` begins: at a line's start, with its time (a
// failure's line begins with a blank).
size_t next_block(const std::string& text, size_t from)
{
    while (from > 0 && from < text.size() && !(text[from - 1] == '\n' && text[from] != ' '))
        ++from;
    return std::min(from, text.size());
}

// Room for the line that closes a block, "  و N كمان" or "  N ملف أساميهم مش متسجلة".
constexpr std::size_t ROOM_FOR_THE_REST = 64;

}  // namespace

void append_to_log(const std::string& line)
{
    platform::append_private_file(helpers::data_path(BACKUP_LOG), line);
}

std::string failures_block(const std::string& line, const CopyResult& result, std::size_t limit)
{
    std::string block = line;
    std::uint64_t named = 0;
    for (const CopyFailure& failure : result.failures) {
        const std::string entry = "  " + loggable(failure.path) + "  " + loggable(failure_cause(failure)) + "\r\n";
        if (block.size() + entry.size() + ROOM_FOR_THE_REST > limit)
            break;
        block += entry;
        ++named;
    }
    const std::uint64_t failed = std::max<std::uint64_t>(result.failed, result.failures.size());
    if (failed > named && named > 0)
        block += "  و " + std::to_string(failed - named) + " كمان\r\n";
    else if (failed > named)
        block += "  " + helpers::counted(failed, helpers::FILES) + " أساميهم مش متسجلة\r\n";
    return block;
}

void append_failures(const std::string& block, std::size_t limit)
{
    const std::string file = helpers::data_path(BACKUP_FAILURES);
    const std::string old = platform::read_private_file(file);
    if (old.size() + block.size() <= limit) {
        platform::append_private_file(file, block);
        return;
    }
    // Past the limit: the newest whole blocks that fit, written aside and put in place in
    // one step. A run that appends meanwhile loses its block, once in a megabyte.
    const size_t room = block.size() < limit ? limit - block.size() : 0;
    const size_t kept = next_block(old, old.size() > room ? old.size() - room : 0);
    platform::replace_private_file(file, old.substr(kept) + block);
}

}  // namespace tools_files
