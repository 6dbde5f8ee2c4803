/*
 * Turns right-to-left text into display order before Tk receives it, and keeps a map from each
 * shown string back to its logical text. Option lists enter through show_options, which chooses
 * between plain, nested and wrapped conversion. Wrapping breaks the logical text into rows first
 * and reorders each row afterwards. Every converted string passes through remember, which fills
 * the map that logical_text reads. Where the toolkit orders text itself, or the text has no
 * right-to-left characters, the text passes through unchanged and nothing is recorded.
 */
#include "tk/display_text.hpp"

#include <algorithm>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/window/bidi.hpp"
#include "tk/widget.hpp"

namespace tk {
namespace {

// Shown text to logical text, for everything the layer turned; UI thread only.
std::unordered_map<std::string, std::string>& logical_of()
{
    static std::unordered_map<std::string, std::string> map;
    return map;
}

// The size is tested before inserting, so the map can reach 20001 entries; the next call then
// empties it whole. Strings shown before that are no longer known to logical_text.
constexpr size_t MOST_REMEMBERED = 20000;

std::string remember(const std::string& logical, std::string shown)
{
    auto& map = logical_of();
    if (map.size() > MOST_REMEMBERED)
        map.clear();
    // Unchanged text needs no entry, because logical_text gives back whatever it does not find.
    if (shown != logical)
        map[shown] = logical;
    return shown;
}

// The transparent comparator lets show_options look up a string_view without building a
// std::string.
const std::set<std::string, std::less<>> TEXT_KINDS = {
    "label",      "button",     "checkbutton", "radiobutton",      "labelframe",       "message",
    "ttk::label", "ttk::button", "ttk::checkbutton", "ttk::radiobutton", "ttk::labelframe",
};

const Option* find(const Options& options, std::string_view name)
{
    for (const Option& o : options)
        if (o.name == name)
            return &o;
    return nullptr;
}

// A -wraplength in the list being sent wins over the one the widget has now, since the list is
// about to replace it. A widget not yet created has none, which gives 0, meaning no wrapping.
int wrap_length(const Widget& widget, const Options& options)
{
    std::string value;
    if (const Option* given = find(options, "-wraplength"))
        value = given->value.str();
    else if (widget.exists())
        value = const_cast<Widget&>(widget).cget("-wraplength");
    // std::stoi throws on text that does not start with a number; that too counts as no wrapping.
    try {
        return value.empty() ? 0 : std::stoi(value);
    } catch (...) {
        return 0;
    }
}

std::string font_of(const Widget& widget, const Options& options)
{
    Interp& interp = widget.interp();
    if (const Option* given = find(options, "-font"); given && !given->value.str().empty())
        return given->value.str();
    // Themed widgets take their font from a style: the one named in the list, else the class of
    // the existing widget, else TLabel. The root style "." answers when that style names no font.
    if (widget.tk_command().starts_with("ttk::")) {
        std::string style = "TLabel";
        if (const Option* given = find(options, "-style"))
            style = given->value.str();
        else if (widget.exists())
            style = interp.call({"winfo", "class", widget.path()});
        const std::string font = interp.call({"ttk::style", "lookup", style, "-font"});
        return font.empty() ? interp.call({"ttk::style", "lookup", ".", "-font"}) : font;
    }
    return widget.exists() ? const_cast<Widget&>(widget).cget("-font") : "TkDefaultFont";
}

Value shown_value(const Value& value)
{
    if (const std::string* text = value.text())
        return shown_text(*text);
    List shown;
    value.visit([&](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, List>)
            for (const Value& item : v.items)
                shown.items.push_back(shown_value(item));
    });
    // Numbers and other values that are neither text nor list leave `shown` empty, as an empty
    // list does, and are returned untouched.
    return shown.items.empty() ? value : Value(shown);
}

// Repeated, leading and trailing spaces yield empty words, so joining with single spaces restores
// the text: "a  b" gives "a", "", "b".
std::vector<std::string> split_at_spaces(const std::string& text)
{
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return words;
        start = end + 1;
    }
}

// The line split at the spaces that are not inside a path. The units are the line's own
// characters: the marks a path was given by the program stay, none are added.
std::vector<std::string> units_of(const std::string& line)
{
    const std::string isolated = platform::with_paths_isolated(line);
    const std::string opens = "\u2066", closes = "\u2069";
    std::vector<std::string> units;
    std::string unit;
    int depth = 0;
    size_t from_line = 0;  // where the next character of `line` is in `line`
    for (size_t i = 0; i < isolated.size();) {
        size_t size = 1;
        // UTF-8 continuation bytes have the form 10xxxxxx; taking them along keeps each character
        // whole.
        while (i + size < isolated.size() && (static_cast<unsigned char>(isolated[i + size]) & 0xC0) == 0x80)
            ++size;
        if (isolated.compare(i, opens.size(), opens) == 0)
            ++depth;
        else if (isolated.compare(i, closes.size(), closes) == 0)
            depth = std::max(0, depth - 1);
        // Both strings are walked in step. A character that differs from the next one of `line` is
        // a mark added by the isolation: it still counts for the depth but is left out of the
        // unit.
        const bool own = line.compare(from_line, size, isolated, i, size) == 0;
        if (own)
            from_line += size;
        if (isolated[i] == ' ' && depth == 0) {
            units.push_back(unit);
            unit.clear();
        } else if (own) {
            unit.append(isolated, i, size);
        }
        i += size;
    }
    units.push_back(unit);
    return units;
}

}  // namespace

std::string shown_text(const std::string& logical)
{
    if (!platform::toolkit_needs_display_order() || !platform::has_right_to_left(logical))
        return logical;
    return remember(logical, platform::display_order(logical));
}

// Only a whole string as it was handed out is found; a fragment of one normally comes back as it
// is.
std::string logical_text(const std::string& shown)
{
    const auto& map = logical_of();
    const auto it = map.find(shown);
    return it == map.end() ? shown : it->second;
}

std::vector<std::string> shown_rows(Interp& interp, const std::string& line, const std::string& font, int width)
{
    if (!platform::toolkit_needs_display_order() || !platform::has_right_to_left(line))
        return {line};
    // Every row of a paragraph is laid out in the paragraph's direction, whatever it begins with.
    const platform::Direction direction = platform::direction_of(line);
    const auto shown = [&](const std::string& row) { return platform::display_order(row, direction); };
    const auto fits = [&](const std::string& row) {
        // The shown form is measured because that is what Tk will draw.
        return width <= 0 || std::stoi(interp.call({"font", "measure", font, shown(row)})) <= width;
    };
    std::vector<std::string> logical_rows;
    std::string row;
    // A flag rather than row.empty(), since a row may begin with an empty word from a leading
    // space and still needs the joining space after it.
    bool first_word = true;
    const auto place = [&](const std::string& word) {
        // The first word is placed without measuring, so an overlong one never leaves an empty row
        // before it.
        if (!first_word && !fits(row + " " + word)) {
            logical_rows.push_back(row);
            row = word;
        } else {
            row += (first_word ? "" : " ") + word;
        }
        first_word = false;
    };
    // A path is kept on one row when it fits on one; the rows joined by single spaces give
    // the line back exactly.
    for (const std::string& unit : units_of(line)) {
        // The unit is measured alone here, not together with the current row; `place` then moves
        // it whole to the next row if the current one is too full.
        if (unit.find(' ') == std::string::npos || fits(unit))
            place(unit);
        else
            for (const std::string& word : split_at_spaces(unit))
                place(word);
    }
    logical_rows.push_back(row);
    std::vector<std::string> rows;
    for (const std::string& logical : logical_rows)
        rows.push_back(remember(logical, shown(logical)));
    return rows;
}

std::string shown_wrapped(Interp& interp, const std::string& logical, const std::string& font, int width)
{
    if (!platform::toolkit_needs_display_order() || !platform::has_right_to_left(logical))
        return logical;
    std::string shown;
    std::istringstream paragraphs(logical);
    std::string paragraph;
    bool first = true;
    while (std::getline(paragraphs, paragraph)) {
        // A blank line comes back as one empty row, so "a\n\nb" keeps its gap.
        for (const std::string& row : shown_rows(interp, paragraph, font, width)) {
            shown += (first ? "" : "\n") + row;
            first = false;
        }
    }
    // The joined text is remembered as a whole, besides its rows, because a widget reads back its
    // full -text; the breaks added by wrapping are absent from the logical text.
    return remember(logical, shown);
}

void show_options(const Widget& widget, Options& options)
{
    if (!platform::toolkit_needs_display_order())
        return;
    const std::string_view kind = widget.tk_command();
    const bool shows_text = TEXT_KINDS.contains(kind);
    const bool treeview = kind == "ttk::treeview";
    for (Option& option : options) {
        const std::string* text = option.value.text();
        if (option.name == "-text" && text && shows_text) {
            // Width and font are looked up in the whole list, so -wraplength and -font count even
            // when they come after -text.
            const int width = wrap_length(widget, options);
            // A little room to spare, so Tk's own wrapping at the same length never cuts a row again.
            option.value = width > 0 ? shown_wrapped(widget.interp(), *text, font_of(widget, options), width - 4)
                                     : shown_text(*text);
        } else if ((option.name == "-text" && treeview) ||
                   (option.name == "-values" && (treeview || kind == "ttk::combobox"))) {
            option.value = shown_value(option.value);
        }
    }
}

}  // namespace tk
