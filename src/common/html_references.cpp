/*
 * Replaces HTML character references in a text with the characters they stand for, in one pass
 * from left to right. The main loop copies text up to each "&" and passes what follows to the
 * numeric or the named decoder. Each decoder appends its result and returns how many characters it
 * used, or 0 without appending anything, in which case the "&" stays as plain text. Output is not
 * scanned again, so "&amp;lt;" becomes "&lt;".
 */
#include "common/html_references.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "common/unicode_text.hpp"

namespace common {
namespace {

struct Reference {
    std::string_view name;  // without the "&"; ends in ";" except for the legacy forms
    std::string_view text;
};

// Must be sorted by name in byte order, as find() searches it by halves; "amp" comes before
// "amp;".
constexpr Reference REFERENCES[] = {
#include "common/html_entities_table.inc"
};

// Bounds the scan in decode_name, so a long run of letters after "&" costs a fixed number of steps
// and lookups.
constexpr size_t LONGEST_NAME = 32;

// What the standard puts in place of numbers 0x80 to 0x9F (the windows-1252 letters).
constexpr char32_t C1_REPLACEMENTS[32] = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178,
};

const Reference* find(std::string_view name)
{
    auto it = std::lower_bound(std::begin(REFERENCES), std::end(REFERENCES), name,
                               [](const Reference& r, std::string_view n) { return r.name < n; });
    return it != std::end(REFERENCES) && it->name == name ? &*it : nullptr;
}

// Zero, surrogates and numbers beyond Unicode become U+FFFD; 0x80 to 0x9F go through the table, so
// 0x80 gives U+20AC, the euro sign.
char32_t replace_invalid(std::uint32_t n)
{
    if (n == 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF))
        return 0xFFFD;
    if (n >= 0x80 && n <= 0x9F)
        return C1_REPLACEMENTS[n - 0x80];
    return n;
}

bool is_alnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Gives -1 for anything that is not a digit of the base, which ends the loop in decode_number.
int digit_value(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A numeric reference at `at` (just after "&#"); gives the characters it used, or 0.
size_t decode_number(std::string_view text, size_t at, References which, std::string& out)
{
    const bool hex = at < text.size() && (text[at] == 'x' || text[at] == 'X');
    size_t i = at + (hex ? 1 : 0);
    const size_t digits_start = i;
    std::uint32_t n = 0;
    // Capped just above the last code point, so any number of digits cannot overflow: 0x110000 *
    // 16 + 15 still fits in 32 bits. The capped value then becomes U+FFFD.
    for (; i < text.size() && digit_value(text[i], hex) >= 0; ++i)
        n = std::min<std::uint32_t>(n * (hex ? 16 : 10) + digit_value(text[i], hex), 0x110000);
    // "&#;" and "&#x" have no digits and stay as they are.
    if (i == digits_start)
        return 0;
    if (i < text.size() && text[i] == ';')
        ++i;
    else if (which == References::closed)
        return 0;
    const char32_t c = replace_invalid(n);
    out += to_utf8(std::u32string_view(&c, 1));
    return i - at;
}

// A named reference at `at` (just after "&"); gives the characters it used, or 0.
size_t decode_name(std::string_view text, size_t at, References which, std::string& out)
{
    size_t end = at;
    while (end < text.size() && end - at < LONGEST_NAME && is_alnum(text[end]))
        ++end;
    // The table's names include the ";", so the lookup takes one character more than the letters
    // and digits.
    if (end < text.size() && text[end] == ';') {
        if (const Reference* r = find(text.substr(at, end + 1 - at))) {
            out += r->text;
            return end + 1 - at;
        }
    }
    if (which == References::closed)
        return 0;
    // The legacy names stand without ";": the longest one that starts here.
    for (size_t length = end - at; length > 0; --length) {
        // In "&notit;", if "notit;" is unknown, "notit" and "noti" are tried before "not"; the
        // rest, "it;", is then copied as text.
        if (const Reference* r = find(text.substr(at, length))) {
            out += r->text;
            return length;
        }
    }
    return 0;
}

}  // namespace

std::string decode_html_references(std::string_view text, References which)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t amp = text.find('&', i);
        if (amp == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, amp - i);
        const bool number = amp + 1 < text.size() && text[amp + 1] == '#';
        const size_t used = number ? decode_number(text, amp + 2, which, out) : decode_name(text, amp + 1, which, out);
        if (used == 0) {
            out += '&';
            i = amp + 1;
        } else {
            // Skips "&", the "#" if there is one, and the characters used: for "&#65;" at 0, used
            // is 3 and the scan goes on at 5.
            i = amp + 1 + (number ? 1 : 0) + used;
        }
    }
    return out;
}

}  // namespace common
