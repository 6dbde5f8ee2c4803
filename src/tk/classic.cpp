/*
 * Puts together the Tcl commands of the classic widgets; most methods only set the path and
 * subcommand before the caller's options. Text does more: insert() breaks right-to-left lines into
 * rows, get() joins them back into logical lines, and rewrap(), bound to size changes, sends the
 * content through both. These three depend on the SOFT_BREAK tag in the widget and on rows_width_,
 * so such text should go in and out through them, not by direct Tk calls.
 */
#include "tk/classic.hpp"

#include <set>

#include "platform/window/bidi.hpp"

#include "tk/display_text.hpp"

namespace tk {

// Each coordinate becomes a word of its own between the type and the options. The id returned is
// what itemconfigure() takes as `item`.
std::string Canvas::create(std::string_view type, const std::vector<double>& coords, Options options)
{
    std::vector<Value> words{path(), "create", type};
    words.insert(words.end(), coords.begin(), coords.end());
    return call_with_options(std::move(words), std::move(options));
}

void Canvas::itemconfigure(std::string_view item, Options options)
{
    call_with_options({path(), "itemconfigure", item}, std::move(options));
}

void Text::tag_configure(std::string_view tag, Options options)
{
    call_with_options({path(), "tag", "configure", tag}, std::move(options));
}

namespace {

// Tk converts the distance, so "2m" works as well as "3". One that cannot be read counts as 0.
int pixels(const Widget& widget, const std::string& distance)
{
    try {
        return std::stoi(widget.interp().call({"winfo", "pixels", widget.path(), distance}));
    } catch (const std::exception&) {
        return 0;
    }
}

// Gives at least one line, and a final line break gives an empty last one: "" yields {""} and
// "a\n" yields {"a", ""}. Joining the result with "\n" restores the text, which insert() and get()
// rely on.
std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return lines;
        start = end + 1;
    }
}

// The line numbers whose line break is a row break made by the layer.
std::set<int> soft_break_lines(const Text& text)
{
    std::set<int> lines;
    const std::vector<std::string> ranges =
        text.interp().split_list(text.call({"tag", "ranges", Text::SOFT_BREAK}));
    for (size_t i = 0; i < ranges.size(); i += 2)
        lines.insert(std::stoi(ranges[i]));
    return lines;
}

int line_number(const Text& text, std::string_view index)
{
    return std::stoi(text.call({"index", index}));
}

}  // namespace

void Text::built()
{
    // This event also comes when only the height or position changes; rewrap() compares widths and
    // returns early then.
    bind("<Configure>", [this](const Event&) { rewrap(); });
}

int Text::row_width() const
{
    if (cget("-wrap") == "none")
        return 0;
    int width = std::stoi(interp().call({"winfo", "width", path()}));
    // A window not yet laid out reports a width of 1, so the width it asks for stands in.
    if (width <= 1)
        width = std::stoi(interp().call({"winfo", "reqwidth", path()}));
    // The frame on one side. With 1 + 1 + 2 pixels, a widget 400 wide leaves 400 - 8 - 4 = 388 for
    // a row. The result is held at 1 or more because 0 means no wrapping.
    const int frame = pixels(*this, cget("-borderwidth")) + pixels(*this, cget("-highlightthickness")) +
                      pixels(*this, cget("-padx"));
    // A little room to spare, so Tk's own wrapping never breaks a row again.
    return std::max(1, width - 2 * frame - 4);
}

// Collects everything into a single Tk insert of text and tag list in turn. A line broken into
// rows A and B with tag "x" becomes A, "x", "\n", "x soft_break", B, "x".
void Text::insert(std::string_view index, std::string_view text, std::string_view tags)
{
    std::vector<Value> words{"insert", index};
    const std::vector<std::string> lines = lines_of(text);
    const bool wraps = platform::toolkit_needs_display_order() && platform::has_right_to_left(std::string(text));
    const int width = wraps ? row_width() : 0;
    const std::string font = wraps ? cget("-font") : "";
    const std::string soft_tags = std::string(tags) + " " + SOFT_BREAK;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            words.insert(words.end(), {"\n", tags});
        const std::vector<std::string> rows =
            wraps ? shown_rows(interp(), lines[i], font, width) : std::vector<std::string>{lines[i]};
        for (size_t r = 0; r < rows.size(); ++r) {
            if (r > 0)
                words.insert(words.end(), {"\n", soft_tags});
            // The tag list is passed even when empty: without one, Tk would give the text the tags
            // of its neighbours.
            words.insert(words.end(), {rows[r], tags});
        }
    }
    // Set only for text with right-to-left parts, so a widget that never had any stays at -1 and
    // rewrap() leaves it alone.
    if (wraps)
        rows_width_ = width;
    call(std::move(words));
}

std::string Text::get(std::string_view from, std::string_view to)
{
    const std::string shown = call({"get", from, to});
    const std::set<int> soft = soft_break_lines(*this);
    // The soft breaks are known by their line in the widget, so counting starts at the line of
    // `from`, not at 1.
    int line = line_number(*this, from);
    std::string logical;
    const std::vector<std::string> rows = lines_of(shown);
    for (size_t i = 0; i < rows.size(); ++i, ++line) {
        logical += logical_text(rows[i]);
        if (i + 1 < rows.size())
            logical += soft.contains(line) ? " " : "\n";
    }
    // The marks around a path are for showing it, not part of the text.
    return platform::without_isolates(logical);
}

void Text::rewrap()
{
    if (rows_width_ < 0 || !exists() || row_width() == rows_width_)
        return;
    // Each line as written, with the tags of its first character.
    std::vector<std::pair<std::string, std::string>> lines;
    const std::set<int> soft = soft_break_lines(*this);
    // Tk keeps a line break of its own at the very end; stepping back one character leaves it out.
    const int last = line_number(*this, "end - 1 char");
    for (int first = 1; first <= last;) {
        int end = first;
        while (soft.contains(end) && end < last)
            ++end;
        std::string tags;
        for (const std::string& tag : interp().split_list(call({"tag", "names", std::to_string(first) + ".0"})))
            if (tag != SOFT_BREAK && tag != "sel")
                tags += (tags.empty() ? "" : " ") + tag;
        lines.emplace_back(get(std::to_string(first) + ".0", std::to_string(end) + ".end"), tags);
        first = end + 1;
    }
    // A disabled text widget ignores insert and delete, so it is made normal for the rewrite and
    // then given its former state.
    const std::string state = cget("-state");
    call({"configure", "-state", "normal"});
    erase("1.0", "end");
    for (size_t i = 0; i < lines.size(); ++i)
        insert("end", lines[i].first + (i + 1 < lines.size() ? "\n" : ""), lines[i].second);
    call({"configure", "-state", state});
}

void Text::erase(std::string_view from, std::string_view to)
{
    call({"delete", from, to});
}

// Each item is a separate word and so one row, whatever blanks it holds.
void Listbox::insert(std::string_view index, const std::vector<std::string>& items)
{
    std::vector<Value> words{"insert", index};
    words.insert(words.end(), items.begin(), items.end());
    call(std::move(words));
}

void Listbox::itemconfigure(int index, Options options)
{
    call_with_options({path(), "itemconfigure", index}, std::move(options));
}

void Menu::add(std::string_view type, Options options)
{
    call_with_options({path(), "add", type}, std::move(options));
}

void Menu::insert(std::string_view index, std::string_view type, Options options)
{
    call_with_options({path(), "insert", index, type}, std::move(options));
}

// Tk tries `index` as a position or a word such as "end" before matching it against the labels, so
// a label that is a number cannot be used to find its entry.
void Menu::entryconfigure(std::string_view index, Options options)
{
    call_with_options({path(), "entryconfigure", index}, std::move(options));
}

}  // namespace tk
