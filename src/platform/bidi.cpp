#include "platform/bidi.hpp"

#include <fribidi.h>

#include <vector>

namespace platform {
namespace {

std::u32string to_u32(const std::string& utf8)
{
    std::vector<FriBidiChar> wide(utf8.size() + 1);
    const FriBidiStrIndex n = fribidi_charset_to_unicode(FRIBIDI_CHAR_SET_UTF8, utf8.data(),
                                                         static_cast<FriBidiStrIndex>(utf8.size()), wide.data());
    return std::u32string(wide.begin(), wide.begin() + n);
}

std::string to_utf8(const std::u32string& text)
{
    std::vector<FriBidiChar> wide(text.begin(), text.end());
    std::string utf8(text.size() * 4 + 1, '\0');
    const FriBidiStrIndex n = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, wide.data(),
                                                         static_cast<FriBidiStrIndex>(wide.size()), utf8.data());
    utf8.resize(static_cast<size_t>(n));
    return utf8;
}

bool right_to_left(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

std::u32string display_line(const std::u32string& line)
{
    if (line.empty())
        return line;
    std::vector<FriBidiChar> logical(line.begin(), line.end());
    std::vector<FriBidiChar> visual(logical.size() + 1);
    FriBidiParType direction = FRIBIDI_PAR_ON;  // from the line's first strong letter
    // log2vis shapes Arabic (presentation forms, lam-alef ligatures) and reorders.
    if (!fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &direction, visual.data(),
                         nullptr, nullptr, nullptr))
        return line;
    std::u32string shown;
    for (size_t i = 0; i < logical.size(); ++i) {
        // A ligature leaves a zero-width mark in its second letter's place; it draws nothing.
        if (visual[i] != 0xFEFF)
            shown += static_cast<char32_t>(visual[i]);
    }
    return shown;
}

}  // namespace

bool has_right_to_left(const std::string& text)
{
    for (char32_t c : to_u32(text))
        if (right_to_left(c))
            return true;
    return false;
}

std::string display_order(const std::string& logical)
{
    if (!has_right_to_left(logical))
        return logical;
    std::u32string out, line;
    for (char32_t c : to_u32(logical)) {
        if (c == U'\n') {
            out += display_line(line) + U'\n';
            line.clear();
        } else {
            line += c;
        }
    }
    return to_utf8(out + display_line(line));
}

}  // namespace platform
