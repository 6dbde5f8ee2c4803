/*
 * Converts between UTF-8 and code points, and measures UTF-8 text without converting it. The bytes
 * are not validated: to_u32 takes a sequence's length from its lead byte alone, and the two length
 * functions count the bytes that are not continuation bytes (10xxxxxx).
 */
#include "platform/text/utf32_text.hpp"

namespace platform {

bool is_white_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::u32string to_u32(std::string_view utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask keeps the lead's payload bits, 0x1F, 0x0F or 0x07: C3 A9 gives 3, then 3 * 64 +
        // 0x29 = U+00E9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra) && i + j < utf8.size(); ++j)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + j]) & 0x3F);
        out += c;
        // j is the number of bytes really read, at least 1, so the loop moves on even when the
        // text ends inside a sequence.
        i += j;
    }
    return out;
}

std::string to_utf8(std::u32string_view text)
{
    std::string out;
    // A lower bound, exact for ASCII; longer sequences make the string grow.
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

size_t length(std::string_view text)
{
    size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

size_t utf16_length(std::string_view text)
{
    size_t units = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // U+1F600 starts with the byte F0 and so counts 2.
        units += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);  // four bytes: a pair of units
    }
    return units;
}

}  // namespace platform
