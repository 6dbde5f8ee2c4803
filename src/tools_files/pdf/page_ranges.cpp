/*
 * Turns a typed page list into zero-based page indexes and derives the names of the output files.
 * parse_ranges cuts the text at separators, reads each piece as a number or a range, and throws
 * PageListError at the first one it cannot use. The folder and range names build on
 * without_extension, so the results land beside the source. Nothing is kept between calls.
 */
#include "tools_files/pdf/page_ranges.hpp"

#include <algorithm>
#include <filesystem>

#include "common/unicode_text.hpp"
#include "platform/text/utf8_path.hpp"

namespace tools_files {
namespace {

// The zero of every run of decimal digits in the Basic Multilingual Plane.
constexpr char32_t DIGIT_ZEROS[] = {
    0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
    0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50,
    0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10,
};

// Gives 0 to 9, or -1 for anything else: U+0663 lies 3 above the zero 0x0660, so it gives 3.
int digit_value(char32_t c)
{
    for (char32_t zero : DIGIT_ZEROS)
        if (c >= zero && c <= zero + 9)
            return static_cast<int>(c - zero);
    return -1;
}

// True for empty text as well, which is what lets parse_ranges accept a range with an open end.
bool all_digits(const std::u32string& text)
{
    return std::all_of(text.begin(), text.end(), [](char32_t c) { return digit_value(c) >= 0; });
}

// Large enough to be past any document's end, never overflowing.
long long number(const std::u32string& digits)
{
    // The cap is applied after each digit, so the product stays near 1.1e13 and fits however many
    // digits are typed. The caller must have checked all_digits, or a -1 would be added in.
    long long value = 0;
    for (char32_t c : digits)
        value = std::min(value * 10 + digit_value(c), 1LL << 40);
    return value;
}

bool is_separator(char32_t c)
{
    return c == U',' || c == U'،' || common::is_white_space(c);
}

}  // namespace

std::vector<int> parse_ranges(const std::string& text, int total)
{
    const std::u32string wide = common::to_u32(common::trim(text));
    std::vector<int> pages;
    // One flag a page; the max keeps a negative total from becoming a huge size.
    std::vector<bool> taken(static_cast<size_t>(std::max(total, 0)), false);
    for (size_t i = 0; i < wide.size();) {
        if (is_separator(wide[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < wide.size() && !is_separator(wide[end]))
            ++end;
        const std::u32string piece = wide.substr(i, end - i);
        i = end;
        long long first = 0, last = 0;
        // A range has exactly one dash, with digits or nothing on each side. "1-2-3" fails this
        // test and the next, and is refused.
        const size_t dash = piece.find(U'-');
        if (dash != std::u32string::npos && piece.find(U'-', dash + 1) == std::u32string::npos &&
            all_digits(piece.substr(0, dash)) && all_digits(piece.substr(dash + 1))) {
            // A missing end is filled in: of 10 pages, "-3" gives 1 to 3, "8-" gives 8 to 10, and
            // a lone "-" gives them all.
            first = dash == 0 ? 1 : number(piece.substr(0, dash));
            last = dash + 1 == piece.size() ? total : number(piece.substr(dash + 1));
        } else if (all_digits(piece)) {
            first = last = number(piece);
        } else {
            throw PageListError("مش فاهم «" + common::to_utf8(piece) + "» — اكتب زي: 1-3, 5, 8-10");
        }
        // Refuses page 0, a reversed range such as "5-3" and anything past the end. It must
        // precede the loop, which indexes taken with these numbers.
        if (!(1 <= first && first <= last && last <= total))
            throw PageListError("الصفحات لازم تكون من 1 لـ " + std::to_string(total));
        // Keeps the typed order and drops repeats: "3, 1-4" gives 2, 0, 1, 3.
        for (long long page = first; page <= last; ++page) {
            if (!taken[static_cast<size_t>(page - 1)]) {
                taken[static_cast<size_t>(page - 1)] = true;
                pages.push_back(static_cast<int>(page - 1));
            }
        }
    }
    // Reached with nothing when the text is blank or holds only separators.
    if (pages.empty())
        throw PageListError("اكتب أرقام الصفحات");
    return pages;
}

std::string without_extension(const std::string& path)
{
    // The dot is sought in the file name alone, so dots in folder names do not count. The
    // extension's length is then cut from the end of the path: "a.b/book.v2.pdf" loses 4 bytes and
    // gives "a.b/book.v2".
    const std::filesystem::path p = platform::fs_path(path);
    const std::string name = platform::utf8_string(p.filename());
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return path;
    return path.substr(0, path.size() - (name.size() - dot));
}

std::string each_page_folder(const std::string& source)
{
    return without_extension(source) + " - صفحات";
}

std::string page_file_name(int page_number)
{
    return "صفحة " + std::to_string(page_number) + ".pdf";
}

std::string range_file(const std::string& source, const std::string& typed_list)
{
    std::string list;
    // Going byte by byte is fine in UTF-8, where no part of a longer character equals a blank or a
    // comma. "1-3, 5" becomes "1-3،5".
    for (char c : typed_list) {
        if (c == ' ')
            continue;
        if (c == ',')
            list += "،";
        else
            list += c;
    }
    return without_extension(source) + " - صفحات " + list + ".pdf";
}

}  // namespace tools_files
