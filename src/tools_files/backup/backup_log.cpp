/*
 * Turns the outcome of a backup run into one line of text and appends it to the log file. Both
 * line makers share one beginning, the end time and the two paths, and send the paths through
 * loggable, so that no byte of a path can end the line early. They only build strings;
 * append_to_log does the writing and throws when it fails.
 */
#include "tools_files/backup/backup_log.hpp"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>

#include "helpers/data_files.hpp"
#include "platform/utf8_path.hpp"

namespace tools_files {
namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t utf8_sequence_length(std::string_view text)
{
    // Needs a non-empty `text`, as the first byte is read at once; the loop in loggable sees to
    // that.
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
        // After E0, a second byte below A0 would spell a character that fits in two bytes; after
        // ED, one above 9F would spell a surrogate. UTF-8 allows neither.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 needs 90 or more, since below it three bytes would do; F4 stops at 8F because
        // U+10FFFF, the last code point, is F4 8F BF BF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else
        return 0;
    // The size is tested first, so a sequence cut off at the end of the text is refused before
    // byte(1) is read.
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
    // U+0080 to U+009F are written C2 80 to C2 9F; from C2 A0 on the characters are printable or
    // harmless to the line.
    if (character.size() == 2)
        return lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
    return character == "\xE2\x80\xA8" || character == "\xE2\x80\xA9";
}

}  // namespace

std::string loggable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        size_t length = utf8_sequence_length(text);
        // A malformed byte is taken alone, so reading picks up again at the very next byte and a
        // good character after it is kept.
        const std::string_view character = text.substr(0, length ? length : 1);
        if (length && !breaks_the_line(character)) {
            out += character;
        } else {
            // A whole character is escaped byte by byte: a line feed gives \x0A, U+2028 gives
            // \xE2\x80\xA8.
            for (unsigned char c : character) {
                char escaped[5];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
                out += escaped;
            }
        }
        text.remove_prefix(character.size());
    }
    return out;
}

std::string minute_text(const std::tm& t)
{
    char time[64];
    // tm counts years from 1900 and months from 0: tm_year 125 with tm_mon 0 prints as 2025-01.
    std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min);
    return time;
}

namespace {

std::string line_start(const std::tm& ended, const std::string& src, const std::string& dst)
{
    return minute_text(ended) + "  " + loggable(src) + " -> " + loggable(dst) + "  ";
}

}  // namespace

std::string log_line(const std::tm& ended, const std::string& src, const std::string& dst,
                     const CopyResult& result)
{
    return line_start(ended, src, dst) + "نسخ " + std::to_string(result.copied) +
           "، متغيرش " + std::to_string(result.skipped) + "، فشل " + std::to_string(result.failed) +
           "\r\n";
}

std::string not_copied_line(const std::tm& ended, const std::string& src, const std::string& dst, const char* why)
{
    // `why` goes in as given, without loggable, so it must hold no line break.
    return line_start(ended, src, dst) + why + "\r\n";
}

void append_to_log(const std::string& line)
{
    const std::string path = helpers::data_path(BACKUP_LOG);
    // One write of the whole line, so runs that end together do not interleave.
    std::ofstream out(platform::fs_path(path), std::ios::binary | std::ios::app);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Closing flushes what the stream still buffers, so a full disk can show only here. A failed
    // open or write leaves the stream failed too, so the one test below covers all three.
    out.close();
    if (!out)
        throw std::system_error(errno ? errno : EIO, std::generic_category(), path);
}

}  // namespace tools_files
