/*
 * Text helpers of two kinds. Trimming, cutting and line splitting decode to code points first, so
 * they never split a multi-byte character, and encode the result again. The UTF-8 checks work on
 * raw bytes instead and share one function that measures a single sequence, with 0 meaning
 * malformed.
 */
#include "common/unicode_text.hpp"

#include <algorithm>
#include <iterator>

namespace common {
namespace {

struct CodeRange {
    char32_t first, last;
};

// The binary search below needs these ranges sorted by first and not overlapping.
constexpr CodeRange NON_ASCII_WORD_CHARACTERS[] = {
#include "common/word_characters_table.inc"
};

}  // namespace

bool is_word_character(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    // Finds the first range that starts after c, so only the one before it can hold c. With ranges
    // 10-20 and 30-40, 25 lands on the second, and the first ends at 20: no match. Landing on the
    // very first range means c lies before them all.
    const auto* range = std::upper_bound(std::begin(NON_ASCII_WORD_CHARACTERS), std::end(NON_ASCII_WORD_CHARACTERS), c,
                                         [](char32_t code, const CodeRange& r) { return code < r.first; });
    return range != std::begin(NON_ASCII_WORD_CHARACTERS) && c <= std::prev(range)->last;
}

std::string trim(std::string_view text)
{
    const std::u32string wide = to_u32(text);
    size_t begin = 0, end = wide.size();
    while (begin < end && is_white_space(wide[begin]))
        ++begin;
    while (end > begin && is_white_space(wide[end - 1]))
        --end;
    return to_utf8(std::u32string_view(wide).substr(begin, end - begin));
}

std::string cut(std::string_view text, size_t count)
{
    const std::u32string wide = to_u32(text);
    // The count is in code points, not bytes: "añb" cut to 2 gives "añ", three bytes. Text that is
    // short enough is returned byte for byte, without re-encoding.
    return wide.size() <= count ? std::string(text) : to_utf8(std::u32string_view(wide).substr(0, count));
}

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0.
size_t sequence_length(std::string_view b, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range, stricter for some leads
    // C0 and C1 are left out as leads, since they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Below A0 the sequence would be an overlong form of a two-byte character.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Below 90 it would be an overlong form of a three-byte character.
        if (lead == 0xF0)
            low = 0x90;
        // Above 8F the value would pass U+10FFFF, the last code point.
        if (lead == 0xF4)
            high = 0x8F;
    } else
        return 0;
    // The size test must stay first: it keeps the byte reads here and in the loop inside the text
    // when a sequence is cut off at the end.
    if (at + length > b.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = sequence_length(bytes, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string drop_invalid_utf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = sequence_length(bytes, i);
        if (n == 0) {
            // Skips one byte only, so a good character right after a broken sequence survives: E2
            // 82 41 loses E2, then 82, and keeps "A".
            ++i;
            continue;
        }
        out.append(bytes.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<std::string> split_lines(std::string_view text)
{
    const std::u32string wide = to_u32(text);
    std::vector<std::string> lines;
    std::u32string line;
    for (size_t i = 0; i < wide.size(); ++i) {
        const char32_t c = wide[i];
        const bool is_break = c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x1C ||
                              c == 0x1D || c == 0x1E || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!is_break) {
            line += c;
            continue;
        }
        // A carriage return and line feed together are one break, not two.
        if (c == U'\r' && i + 1 < wide.size() && wide[i + 1] == U'\n')
            ++i;
        lines.push_back(to_utf8(line));
        line.clear();
    }
    // A final break adds no empty line: "a\n" gives one line, "a\n\nb" gives three, and empty text
    // gives none.
    if (!line.empty())
        lines.push_back(to_utf8(line));
    return lines;
}

}  // namespace common
