#include "platform/window/bidi.hpp"

#include <fribidi.h>

#include <algorithm>
#include <vector>

#include "platform/text/utf32_text.hpp"

namespace platform {
namespace {

constexpr char32_t LEFT_TO_RIGHT_ISOLATE = 0x2066;
constexpr char32_t POP_DIRECTIONAL_ISOLATE = 0x2069;
constexpr char32_t LEFT_TO_RIGHT_MARK = 0x200E;

bool right_to_left(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool arabic_mark(char32_t c)
{
    const bool arabic = (c >= 0x0610 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x08FF) || (c >= 0xFE70 && c <= 0xFE7F);
    return arabic && fribidi_get_bidi_type(c) == FRIBIDI_TYPE_NSM;
}

// Characters that steer the ordering but draw nothing; a font without them shows boxes.
bool draws_nothing(char32_t c)
{
    return c == 0xFEFF || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool space(char32_t c)
{
    return c == U' ' || c == U'\t' || c == 0x00A0;
}

bool ascii_letter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool at(const std::u32string& line, size_t i, std::u32string_view word)
{
    return line.compare(i, word.size(), word) == 0;
}

// "/…", "~/…", "C:\…", "C:/…", "\\server\…" and "scheme://…" begin a path or an address.
bool path_begins(const std::u32string& line, size_t i)
{
    if (i > 0 && !space(line[i - 1]) && std::u32string_view(U"([«\"'").find(line[i - 1]) == std::u32string_view::npos)
        return false;
    if (at(line, i, U"/") || at(line, i, U"~/") || at(line, i, U"\\\\"))
        return i + 1 < line.size() && !space(line[i + 1]);
    if (i + 2 < line.size() && ascii_letter(line[i]) && line[i + 1] == U':' && (line[i + 2] == U'\\' || line[i + 2] == U'/'))
        return true;
    size_t j = i;
    while (j < line.size() && ascii_letter(line[j]))
        ++j;
    return j > i && at(line, j, U"://");
}

bool address(const std::u32string& line, size_t i)
{
    size_t j = i;
    while (j < line.size() && ascii_letter(line[j]))
        ++j;
    return j > i + 1 && at(line, j, U"://");
}

// Where a path that begins at `i` ends: a path may hold spaces, so it runs to the end of
// the line, to the bracket or quote that closes the one before it, or to a separator
// that no path name uses ("  ", " -> ", " → ", "، ", a tab). An address ends at a space.
size_t path_end(const std::u32string& line, size_t i)
{
    if (address(line, i)) {
        size_t j = i;
        while (j < line.size() && !space(line[j]))
            ++j;
        return j;
    }
    size_t end = line.size();
    if (i > 0) {
        const std::u32string_view openers = U"([«\"'", closers = U")]»\"'";
        if (const size_t kind = openers.find(line[i - 1]); kind != std::u32string_view::npos)
            end = std::min(end, line.find(closers[kind], i));
    }
    for (std::u32string_view separator : {U"  ", U" -> ", U" → ", U"، ", U"\t"})
        end = std::min(end, line.find(separator, i));
    while (end > i && space(line[end - 1]))
        --end;
    return end;
}

// A word with a dot and a short Latin extension ("تقرير.pdf") names a file.
bool file_name(const std::u32string& word)
{
    const size_t dot = word.rfind(U'.');
    if (dot == std::u32string::npos || dot == 0 || dot + 1 == word.size() || word.size() - dot > 6)
        return false;
    for (size_t k = dot + 1; k < word.size(); ++k)
        if (!ascii_letter(word[k]) && !(word[k] >= U'0' && word[k] <= U'9'))
            return false;
    return ascii_letter(word[dot + 1]);
}

// A left-to-right mark after each folder separator keeps the folders of a path in their
// order even where Arabic names stand on both sides of it. `from` is where the piece
// begins in the line; each character added is recorded in `origin` as -1, each of the
// piece's own as its place in the line.
std::u32string isolated(const std::u32string& piece, std::vector<int>& origin, int from)
{
    std::u32string out(1, LEFT_TO_RIGHT_ISOLATE);
    origin.push_back(-1);
    for (size_t k = 0; k < piece.size(); ++k) {
        out += piece[k];
        origin.push_back(from + static_cast<int>(k));
        if (piece[k] == U'/' || piece[k] == U'\\') {
            out += LEFT_TO_RIGHT_MARK;
            origin.push_back(-1);
        }
    }
    origin.push_back(-1);
    return out + POP_DIRECTIONAL_ISOLATE;
}

// Paths, addresses and file names inside a line, each made one left-to-right piece, so
// the ordering of the line around them cannot break them up. `origin` gets, for each
// character given back, its place in `line` (-1 for the marks added).
std::u32string isolate_paths(const std::u32string& line, std::vector<int>& origin)
{
    std::u32string out;
    size_t i = 0;
    while (i < line.size()) {
        // A piece the program marked as a path is one, whatever it holds.
        if (line[i] == LEFT_TO_RIGHT_ISOLATE) {
            size_t end = line.find(POP_DIRECTIONAL_ISOLATE, i);
            end = end == std::u32string::npos ? line.size() : end;
            out += isolated(line.substr(i + 1, end - i - 1), origin, static_cast<int>(i + 1));
            i = std::min(end + 1, line.size());
            continue;
        }
        if (path_begins(line, i)) {
            const size_t end = path_end(line, i);
            if (end > i) {
                out += isolated(line.substr(i, end - i), origin, static_cast<int>(i));
                i = end;
                continue;
            }
        }
        if (!space(line[i]) && (i == 0 || space(line[i - 1]))) {
            size_t end = i;
            while (end < line.size() && !space(line[end]))
                ++end;
            size_t word_end = end;
            while (word_end > i && std::u32string_view(U".,:;)»،").find(line[word_end - 1]) != std::u32string_view::npos)
                --word_end;
            const std::u32string word = line.substr(i, word_end - i);
            if (file_name(word)) {
                out += isolated(word, origin, static_cast<int>(i));
                i = word_end;
                continue;
            }
        }
        origin.push_back(static_cast<int>(i));
        out += line[i++];
    }
    return out;
}

std::u32string isolate_paths(const std::u32string& line)
{
    std::vector<int> origin;
    return isolate_paths(line, origin);
}

// One character of a display line and the character of the logical line it shows (-1
// for a mark the display added).
struct Glyph {
    char32_t c;
    int logical;
};

// The display string puts each Arabic mark before its letter: the fonts draw a mark to
// the right of where it starts, so it then sits over its own letter.
std::vector<Glyph> marks_before_letters(const std::vector<Glyph>& visual)
{
    std::vector<Glyph> out;
    size_t i = 0;
    while (i < visual.size()) {
        size_t marks_end = i + 1;
        while (marks_end < visual.size() && arabic_mark(visual[marks_end].c))
            ++marks_end;
        out.insert(out.end(), visual.begin() + static_cast<std::ptrdiff_t>(i + 1),
                   visual.begin() + static_cast<std::ptrdiff_t>(marks_end));
        out.push_back(visual[i]);
        i = marks_end;
    }
    return out;
}

FriBidiParType par_type(Direction direction)
{
    switch (direction) {
    case Direction::right_to_left:
        return FRIBIDI_PAR_RTL;
    case Direction::left_to_right:
        return FRIBIDI_PAR_LTR;
    case Direction::from_text:
        break;
    }
    return FRIBIDI_PAR_ON;  // from the line's first strong letter outside its isolates
}

// The glyphs of `line` in display order; `right_to_left` gets, for each character of
// `line`, whether it is laid out right to left.
std::vector<Glyph> display_glyphs(const std::u32string& line, Direction direction, std::vector<bool>* right_to_left)
{
    if (right_to_left)
        right_to_left->assign(line.size(), false);
    std::vector<Glyph> shown;
    if (line.empty())
        return shown;
    std::vector<int> origin;
    const std::u32string isolated_line = isolate_paths(line, origin);
    std::vector<FriBidiChar> logical(isolated_line.begin(), isolated_line.end());
    const auto size = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiChar> visual(logical.size() + 1);
    std::vector<FriBidiStrIndex> logical_of(logical.size() + 1);
    std::vector<FriBidiLevel> levels(logical.size() + 1);
    FriBidiParType par = par_type(direction);
    // log2vis shapes Arabic (presentation forms, lam-alef ligatures) and reorders.
    if (!fribidi_log2vis(logical.data(), size, &par, visual.data(), nullptr, logical_of.data(), levels.data())) {
        for (size_t i = 0; i < line.size(); ++i)
            shown.push_back({line[i], static_cast<int>(i)});
        return shown;
    }
    for (size_t i = 0; i < logical.size(); ++i) {
        const int from = origin[static_cast<size_t>(logical_of[i])];
        if (right_to_left && from >= 0)
            (*right_to_left)[static_cast<size_t>(from)] = levels[static_cast<size_t>(logical_of[i])] % 2 == 1;
        // A ligature leaves a zero-width mark in its second letter's place; it draws nothing.
        if (!draws_nothing(visual[i]))
            shown.push_back({static_cast<char32_t>(visual[i]), from});
    }
    return marks_before_letters(shown);
}

std::u32string display_line(const std::u32string& line, Direction direction)
{
    std::u32string shown;
    for (const Glyph& g : display_glyphs(line, direction, nullptr))
        shown += g.c;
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

std::string isolated_path(const std::string& path)
{
    return to_utf8(std::u32string(1, LEFT_TO_RIGHT_ISOLATE)) + path + to_utf8(std::u32string(1, POP_DIRECTIONAL_ISOLATE));
}

std::string with_paths_isolated(const std::string& line)
{
    return to_utf8(isolate_paths(to_u32(line)));
}

ShownLine shown_line(const std::string& logical)
{
    const std::u32string line = to_u32(logical);
    ShownLine out;
    out.length = line.size();
    if (!has_right_to_left(logical)) {  // shown as it is, as display_order does
        out.text = logical;
        out.right_to_left.assign(line.size(), false);
        for (size_t i = 0; i < line.size(); ++i)
            out.logical_of.push_back(static_cast<int>(i));
        return out;
    }
    std::u32string text;
    for (const Glyph& g : display_glyphs(line, Direction::from_text, &out.right_to_left)) {
        text += g.c;
        out.logical_of.push_back(g.logical);
    }
    out.text = to_utf8(text);
    return out;
}

std::string without_isolates(const std::string& text)
{
    std::u32string out;
    for (char32_t c : to_u32(text))
        if (!(c >= 0x2066 && c <= 0x2069) && c != LEFT_TO_RIGHT_MARK)
            out += c;
    return to_utf8(out);
}

Direction direction_of(const std::string& text)
{
    const std::u32string isolated_text = isolate_paths(to_u32(text));
    int depth = 0;
    for (char32_t c : isolated_text) {
        if (c >= 0x2066 && c <= 0x2068)
            ++depth;
        else if (c == POP_DIRECTIONAL_ISOLATE && depth > 0)
            --depth;
        else if (const FriBidiCharType type = fribidi_get_bidi_type(c);
                 depth == 0 && FRIBIDI_IS_LETTER(type) && FRIBIDI_IS_STRONG(type))
            return FRIBIDI_IS_RTL(type) ? Direction::right_to_left : Direction::left_to_right;
    }
    return Direction::left_to_right;
}

std::string display_order(const std::string& logical, Direction direction)
{
    if (!has_right_to_left(logical))
        return logical;
    std::u32string out, line;
    for (char32_t c : to_u32(logical)) {
        if (c == U'\n') {
            out += display_line(line, direction) + U'\n';
            line.clear();
        } else {
            line += c;
        }
    }
    return to_utf8(out + display_line(line, direction));
}

}  // namespace platform
