/*
 * Swaps light colours for dark ones as options pass from the program to Tk. install() fills the
 * shared hook table: creation options are topped up with defaults, widget and treeview tag options
 * go through the colour maps, and new roots and toplevels get their dark look. A widget with
 * raw_colors set, on itself or an ancestor, is left out of the defaults and the colour swaps.
 */
#include "theme/translate.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <typeinfo>

#include "theme/colour_maps.hpp"
#include "theme/keyboard.hpp"
#include "theme/style.hpp"
#include "tk/classic.hpp"
#include "tk/hooks.hpp"

namespace theme {
namespace {

bool _installed = false;

std::string lower(const std::string& text)
{
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The lookup uses a lower-case copy of the whole value, so #FFFFFF is searched as #ffffff. A value
// with no match keeps its original spelling.
void replace_from(const ColourMap& map, std::string& value)
{
    if (auto it = map.find(lower(value)); it != map.end())
        value = it->second;
}

// Shows the dark title bar of `window` the first time the toplevel itself is mapped.
void watch_first_map(tk::Widget& window)
{
    auto done = std::make_shared<bool>(false);  // the toplevel's _dark_done
    // A toplevel is in the bindtags of its descendants, so their <Map> events arrive here too; the
    // path test drops those. The handler keeps a reference to window, which must outlive the
    // binding.
    window.bind("<Map>", [&window, done](const tk::Event& event) {
        if (event.widget != window.path() || *done)
            return;
        *done = true;
        dark_titlebar(window, true);
    });
}

}  // namespace

bool _is_raw(const tk::Widget* widget)
{
    for (; widget; widget = widget->parent())
        if (widget->raw_colors)
            return true;
    return false;
}

tk::Options _translate(const tk::Widget& widget, tk::Options options)
{
    if (_is_raw(&widget))
        return options;
    const bool canvas = dynamic_cast<const tk::Canvas*>(&widget) != nullptr;
    // Classic buttons serve as colour swatches: their backgrounds stay real. Kinds derived
    // from the button are ordinary widgets.
    const bool plain_button = typeid(widget) == typeid(tk::Button);
    for (tk::Option& option : options) {
        const std::string* text = option.value.text();
        if (!text)
            continue;
        std::string value = *text;
        // The first matching set decides. On a plain button a name from BG_KEYS falls through, and
        // unless FG_KEYS has it too the value stays as given.
        if (BG_KEYS.contains(option.name) && !plain_button)
            replace_from(BG_MAP, value);
        else if (FG_KEYS.contains(option.name))
            replace_from(FG_MAP, value);
        else if (canvas && ITEM_KEYS.contains(option.name))
            replace_from(ITEM_MAP, value);
        else
            continue;
        option.value = std::move(value);
    }
    return options;
}

// The widget does not exist yet, so raw_colors is looked up from its parent.
void _add_defaults(const tk::Widget& parent, std::string_view command, tk::Options& options)
{
    auto row = DEFAULTS.find(command);
    if (row == DEFAULTS.end() || _is_raw(&parent))
        return;
    // Compares names without the dash and lets a given background stand for bg, and foreground for
    // fg: a caller's -background suppresses a default named bg.
    auto given = [&](std::string_view name) {
        return std::any_of(options.begin(), options.end(), [&](const tk::Option& o) {
            std::string_view n = std::string_view(o.name).substr(o.name.starts_with('-') ? 1 : 0);
            return n == name || (n == "background" && name == "bg") ||
                   (n == "foreground" && name == "fg");
        });
    };
    // Tk applies creation options first to last, so the caller's own options still win.
    tk::Options missing;
    for (const auto& [name, value] : row->second)
        if (!given(name))
            missing.push_back({"-" + name, value});
    options.insert(options.begin(), missing.begin(), missing.end());
}

void install()
{
    if (_installed)
        return;
    _installed = true;
    tk::Hooks& hooks = tk::hooks();
    hooks.filter = [](const tk::Widget& widget, tk::Options& options) {
        options = _translate(widget, std::move(options));
    };
    hooks.before_create = _add_defaults;
    hooks.after_create = [](tk::Widget& widget) {
        if (widget.tk_command() == "toplevel")
            watch_first_map(widget);
    };
    hooks.root_created = [](tk::Root& root) {
        // keyboard() runs only when style() finishes without an error. Exceptions other than
        // tk::Error pass through to whoever made the root.
        try {
            style(root);
            keyboard(root);
        } catch (const tk::Error&) {
            // The root stays usable with whatever styles were set before the error.
        }
    };
    hooks.treeview_tag = [](const tk::Widget& treeview, tk::Options& options) {
        if (_is_raw(&treeview))
            return;
        // Only the exact names -background and -foreground are looked up; other text options are
        // written back with the same text.
        for (tk::Option& option : options) {
            const std::string* text = option.value.text();
            if (!text)
                continue;
            std::string value = *text;
            if (option.name == "-background")
                replace_from(BG_MAP, value);
            else if (option.name == "-foreground")
                replace_from(FG_MAP, value);
            option.value = std::move(value);
        }
    };
}

}  // namespace theme
