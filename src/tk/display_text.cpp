#include "tk/display_text.hpp"

#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/bidi.hpp"
#include "tk/widget.hpp"

namespace tk {
namespace {

// Shown text to logical text, for everything the layer turned; UI thread only.
std::unordered_map<std::string, std::string>& logical_of()
{
    static std::unordered_map<std::string, std::string> map;
    return map;
}

constexpr size_t MOST_REMEMBERED = 20000;

std::string remember(const std::string& logical, std::string shown)
{
    auto& map = logical_of();
    if (map.size() > MOST_REMEMBERED)
        map.clear();
    if (shown != logical)
        map[shown] = logical;
    return shown;
}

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

int wrap_length(const Widget& widget, const Options& options)
{
    std::string value;
    if (const Option* given = find(options, "-wraplength"))
        value = given->value.str();
    else if (widget.exists())
        value = const_cast<Widget&>(widget).cget("-wraplength");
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
    return shown.items.empty() ? value : Value(shown);
}

}  // namespace

std::string shown_text(const std::string& logical)
{
    if (!platform::toolkit_needs_display_order() || !platform::has_right_to_left(logical))
        return logical;
    return remember(logical, platform::display_order(logical));
}

std::string logical_text(const std::string& shown)
{
    const auto& map = logical_of();
    const auto it = map.find(shown);
    return it == map.end() ? shown : it->second;
}

std::string shown_wrapped(Interp& interp, const std::string& logical, const std::string& font, int width)
{
    if (!platform::toolkit_needs_display_order() || !platform::has_right_to_left(logical))
        return logical;
    // A little room to spare: the joined forms may measure a pixel or two wider.
    const int budget = width * 95 / 100;
    const auto fits = [&](const std::string& line) {
        return std::stoi(interp.call({"font", "measure", font, line})) <= budget;
    };
    std::string shown;
    std::istringstream paragraphs(logical);
    std::string paragraph;
    bool first = true;
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word, line;
        std::vector<std::string> lines;
        while (words >> word) {
            if (!line.empty() && !fits(line + " " + word)) {
                lines.push_back(line);
                line = word;
            } else {
                line += (line.empty() ? "" : " ") + word;
            }
        }
        lines.push_back(line);
        for (const std::string& l : lines) {
            shown += (first ? "" : "\n") + platform::display_order(l);
            first = false;
        }
    }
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
            const int width = wrap_length(widget, options);
            option.value = width > 0 ? shown_wrapped(widget.interp(), *text, font_of(widget, options), width)
                                     : shown_text(*text);
        } else if ((option.name == "-text" && treeview) ||
                   (option.name == "-values" && (treeview || kind == "ttk::combobox"))) {
            option.value = shown_value(option.value);
        }
    }
}

}  // namespace tk
