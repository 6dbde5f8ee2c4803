/*
 * Turns tables of options and state colours into "ttk::style configure" and "ttk::style map" calls
 * that give one interpreter's themed widgets their dark look. style() selects the clam theme and
 * then sends three tables through apply(), with the option database filled after the first and the
 * navigation list's layout set after the second. The tables are built anew on each call. A failed
 * Tcl call ends style() and reaches its caller, while dark_titlebar() swallows whatever goes
 * wrong.
 */
#include "theme/style.hpp"

#include <string>
#include <vector>

#include "platform/window/title_bar.hpp"
#include "theme/fonts.hpp"
#include "theme/palette.hpp"
#include "tk/window_commands.hpp"

namespace theme {
namespace {

using tk::Value;

// The state maps keep only views of their values, so this text must outlive every table; at
// namespace scope it does.
const std::string DISABLED_TEXT = "#6B7080";

// One option with the values it takes in particular states. The values are views: give them
// literals or the palette's constants, not a string built on the spot, which would be gone before
// apply() reads it.
struct StateMap {
    const char* option;
    std::vector<std::pair<const char*, std::string_view>> states;  // in ttk's order of preference
};

// A row of the tables. A dotted name falls back on what follows its first dot: "Card.TButton"
// takes what it does not set from "TButton", and that from ".". Variants therefore list little
// more than their differences, and a change to a base row shows in them too.
struct Style {
    std::string name;
    std::vector<std::pair<const char*, Value>> settings;
    std::vector<StateMap> maps;
};

// Sends one row as at most two commands, so {"TFrame", {{"-background", BG}}, {}} becomes
// "ttk::style configure TFrame -background #101218" and nothing else.
void apply(tk::Interp& interp, const Style& s)
{
    std::vector<Value> configure{"ttk::style", "configure", s.name};
    for (const auto& [option, value] : s.settings) {
        configure.emplace_back(option);
        configure.push_back(value);
    }
    interp.call(configure);
    // With no options after the name, "ttk::style map" would only be a query.
    if (s.maps.empty())
        return;
    std::vector<Value> map{"ttk::style", "map", s.name};
    for (const StateMap& m : s.maps) {
        // The states of an option travel as one Tcl list of state and value in turn. TButton's
        // -background gives "disabled #1C1F27 pressed #323745 active #2F3441". Nothing is quoted
        // here, so a state or value containing a blank would shift the pairs after it.
        std::string pairs;
        for (const auto& [state, value] : m.states)
            pairs += std::string(pairs.empty() ? "" : " ") + state + " " + std::string(value);
        map.emplace_back(m.option);
        map.emplace_back(pairs);
    }
    interp.call(map);
}

// The base style "." with frames, labels, buttons and entry fields. Whatever "." sets is the
// fallback for the styles in all three tables.
std::vector<Style> styles_before_options()
{
    const std::string base = font(FONT, 10);
    const std::string bold10 = font(FONT_BOLD, 10);
    // In the state maps the first match wins. A button being pressed normally has the pointer on
    // it and is active too, so "pressed" has to stand before "active" or its colour would not
    // show; "disabled" comes before both.
    std::vector<Style> list = {
        {".",
         {{"-background", BG}, {"-foreground", TEXT}, {"-fieldbackground", PANEL}, {"-font", base},
          {"-bordercolor", LINE}, {"-darkcolor", PANEL}, {"-lightcolor", PANEL}, {"-troughcolor", PANEL},
          {"-selectbackground", ACCENT}, {"-selectforeground", ON_ACCENT}, {"-insertcolor", TEXT},
          {"-focuscolor", ACCENT}, {"-arrowcolor", TEXT}},
         {{"-foreground", {{"disabled", DISABLED_TEXT}}}}},
        {"TFrame", {{"-background", BG}}, {}},
        {"Card.TFrame", {{"-background", PANEL}}, {}},
        {"TLabel", {{"-background", BG}, {"-foreground", TEXT}}, {}},
        {"Title.TLabel", {{"-font", font(FONT_BOLD, 17)}}, {}},
        {"Desc.TLabel", {{"-foreground", MUTED}}, {}},
        {"Cat.TLabel", {{"-font", font(FONT_BOLD, 12)}, {"-foreground", ACCENT}}, {}},
        {"TButton",
         {{"-padding", "14 7"}, {"-background", PANEL2}, {"-foreground", TEXT}, {"-borderwidth", 1},
          {"-bordercolor", LINE}, {"-lightcolor", PANEL2}, {"-darkcolor", PANEL2}, {"-relief", "flat"}},
         {{"-background", {{"disabled", PANEL}, {"pressed", LINE}, {"active", "#2F3441"}}},
          {"-bordercolor", {{"active", MUTED}}},
          {"-lightcolor", {{"active", "#2F3441"}}},
          {"-darkcolor", {{"active", "#2F3441"}}}}},
        {"Accent.TButton",
         {{"-background", ACCENT}, {"-foreground", ON_ACCENT}, {"-bordercolor", ACCENT},
          {"-lightcolor", ACCENT}, {"-darkcolor", ACCENT}, {"-font", bold10},
          // The focus ring in the accent colour would vanish on the accent.
          {"-focuscolor", ON_ACCENT}},
         {{"-background", {{"disabled", "#5C5326"}, {"pressed", "#E6BC1F"}, {"active", ACCENT_HOVER}}},
          {"-foreground", {{"disabled", "#A39878"}}},
          {"-bordercolor", {{"active", ACCENT_HOVER}}},
          {"-lightcolor", {{"active", ACCENT_HOVER}}},
          {"-darkcolor", {{"active", ACCENT_HOVER}}}}},
        {"Card.TButton",
         {{"-padding", "12 12"}, {"-background", PANEL}, {"-bordercolor", LINE}, {"-lightcolor", PANEL},
          {"-darkcolor", PANEL}},
         {{"-background", {{"active", "#2A2614"}}},
          {"-bordercolor", {{"active", ACCENT}}},
          {"-lightcolor", {{"active", "#2A2614"}}},
          {"-darkcolor", {{"active", "#2A2614"}}}}},
        {"Ghost.TButton",
         {{"-padding", "10 5"}, {"-background", SIDE}, {"-bordercolor", SIDE}, {"-lightcolor", SIDE},
          {"-darkcolor", SIDE}, {"-foreground", MUTED}},
         {{"-foreground", {{"active", ACCENT}}},
          {"-background", {{"active", SIDE}}},
          {"-bordercolor", {{"active", SIDE}}},
          {"-lightcolor", {{"active", SIDE}}},
          {"-darkcolor", {{"active", SIDE}}}}},
    };
    // The three kinds of field share one row. For a field both readonly and disabled, "readonly"
    // matches first and the background stays PANEL instead of turning BG. The focus entry of
    // -lightcolor repeats the base colour, so of the colours set here only the border answers to
    // the focus.
    for (const char* field : {"TEntry", "TCombobox", "TSpinbox"}) {
        list.push_back({field,
                        {{"-fieldbackground", PANEL}, {"-foreground", TEXT}, {"-background", PANEL2},
                         {"-bordercolor", LINE}, {"-lightcolor", PANEL}, {"-darkcolor", PANEL},
                         {"-padding", 5}, {"-arrowcolor", TEXT}, {"-insertcolor", TEXT}},
                        {{"-bordercolor", {{"focus", ACCENT}}},
                         {"-lightcolor", {{"focus", PANEL}}},
                         {"-fieldbackground", {{"readonly", PANEL}, {"disabled", BG}}},
                         {"-foreground", {{"disabled", DISABLED_TEXT}}}}});
    }
    return list;
}

// A combobox's drop-down list and the menus are classic widgets, which ttk styles do not reach.
// They look up these patterns when they are created, so a widget that already exists keeps its
// colours.
const std::vector<std::pair<const char*, std::string_view>> OPTION_DATABASE = {
    {"*TCombobox*Listbox.background", PANEL},   {"*TCombobox*Listbox.foreground", TEXT},
    {"*TCombobox*Listbox.selectBackground", ACCENT}, {"*TCombobox*Listbox.selectForeground", ON_ACCENT},
    {"*Menu.background", PANEL},                {"*Menu.foreground", TEXT},
    {"*Menu.activeBackground", ACCENT},         {"*Menu.activeForeground", ON_ACCENT},
};

std::vector<Style> styles_after_options()
{
    const std::string bold10 = font(FONT_BOLD, 10);
    std::vector<Style> list;
    // "selected" stands before "pressed", so a ticked box keeps the accent while the mouse button
    // is down on it, and only an unticked one shows PANEL2.
    for (const char* check : {"TCheckbutton", "TRadiobutton"}) {
        list.push_back({check,
                        {{"-background", BG}, {"-foreground", TEXT}, {"-indicatorbackground", PANEL},
                         {"-indicatorforeground", ON_ACCENT}, {"-upperbordercolor", LINE},
                         {"-lowerbordercolor", LINE}},
                        {{"-background", {{"active", BG}}},
                         {"-indicatorbackground", {{"selected", ACCENT}, {"pressed", PANEL2}}}}});
    }
    // The row height is in pixels and does not follow the font: a larger font needs a larger
    // number here, and in Nav.Treeview, which sets its own.
    list.push_back({"Treeview",
                    {{"-background", PANEL}, {"-fieldbackground", PANEL}, {"-foreground", TEXT},
                     {"-rowheight", 30}, {"-bordercolor", LINE}, {"-lightcolor", PANEL}, {"-darkcolor", PANEL}},
                    {{"-background", {{"selected", ACCENT}}}, {"-foreground", {{"selected", ON_ACCENT}}},
                     // A table that has the keys says so with its border, as a field does.
                     {"-bordercolor", {{"focus", ACCENT}}}}});
    // By the rule of the first dot this name falls back on "Heading", not on "Treeview", so
    // nothing set for the table's rows carries over and the heading needs its full set of colours.
    list.push_back({"Treeview.Heading",
                    {{"-background", PANEL2}, {"-foreground", MUTED}, {"-relief", "flat"},
                     {"-bordercolor", LINE}, {"-lightcolor", PANEL2}, {"-darkcolor", PANEL2},
                     {"-font", bold10}, {"-padding", 6}},
                    {{"-background", {{"active", LINE}}}, {"-foreground", {{"active", TEXT}}}}});
    // Falls back on "Treeview" for what is left out, such as the text colour.
    list.push_back({"Nav.Treeview",
                    {{"-background", SIDE}, {"-fieldbackground", SIDE}, {"-borderwidth", 0}, {"-rowheight", 34}},
                    {{"-background", {{"selected", ACCENT}}}, {"-foreground", {{"selected", ON_ACCENT}}}}});
    return list;
}

// Notebooks, labelled frames, separators, and the widgets that have an orientation.
// "TNotebook.Tab" and "TLabelframe.Label" name parts of a widget and do not inherit from the
// widget's own style, hence their repeated colours.
std::vector<Style> styles_after_layout()
{
    const std::string bold10 = font(FONT_BOLD, 10);
    std::vector<Style> list = {
        {"TNotebook", {{"-background", BG}, {"-bordercolor", LINE}, {"-tabmargins", "2 4 2 0"}}, {}},
        {"TNotebook.Tab",
         {{"-background", PANEL}, {"-foreground", MUTED}, {"-padding", "14 6"}, {"-bordercolor", LINE},
          {"-lightcolor", PANEL}, {"-darkcolor", PANEL}},
         {{"-background", {{"selected", PANEL2}}},
          {"-foreground", {{"selected", ACCENT}}},
          {"-lightcolor", {{"selected", PANEL2}}}}},
        {"TLabelframe", {{"-background", BG}, {"-bordercolor", LINE}, {"-lightcolor", BG}, {"-darkcolor", BG}}, {}},
        {"TLabelframe.Label", {{"-background", BG}, {"-foreground", ACCENT}, {"-font", bold10}}, {}},
        {"TSeparator", {{"-background", LINE}}, {}},
    };
    // Scrollbars, progress bars and scales put their orientation in front of the style name, as in
    // "Vertical.TScale", so each row is entered under both names.
    for (const char* orientation : {"Vertical", "Horizontal"}) {
        const std::string o = orientation;
        // A grip count of 0 leaves the scrollbar's thumb without grip lines.
        list.push_back({o + ".TScrollbar",
                        {{"-background", PANEL2}, {"-troughcolor", BG}, {"-bordercolor", BG},
                         {"-lightcolor", PANEL2}, {"-darkcolor", PANEL2}, {"-arrowcolor", MUTED}, {"-gripcount", 0}},
                        {{"-background", {{"active", LINE}}}}});
        list.push_back({o + ".TProgressbar",
                        {{"-background", ACCENT}, {"-troughcolor", PANEL}, {"-bordercolor", LINE},
                         {"-lightcolor", ACCENT}, {"-darkcolor", ACCENT}},
                        {}});
        list.push_back({o + ".TScale",
                        {{"-background", ACCENT}, {"-troughcolor", PANEL2}, {"-bordercolor", LINE},
                         {"-lightcolor", ACCENT}, {"-darkcolor", ACCENT}},
                        {}});
    }
    return list;
}

}  // namespace

void style(tk::Root& root)
{
    tk::Interp& interp = root.interp();
    // Has to come first: ttk keeps style settings per theme, and settings made before the switch
    // would stay with the theme that was left.
    interp.call({"ttk::style", "theme", "use", "clam"});
    for (const Style& s : styles_before_options())
        apply(interp, s);
    // Without a priority "option add" uses Tk's highest, so these beat defaults from elsewhere; an
    // option given when a widget is made still beats them.
    for (const auto& [pattern, value] : OPTION_DATABASE)
        interp.call({"option", "add", pattern, value});
    for (const Style& s : styles_after_options())
        apply(interp, s);
    // A navigation list has no border and no field around its rows.
    interp.call({"ttk::style", "layout", "Nav.Treeview", "Treeview.treearea -sticky nswe"});
    for (const Style& s : styles_after_layout())
        apply(interp, s);
    // The root is a classic window, so the background of "." does not colour it.
    root.configure({{"-bg", BG}});
    dark_titlebar(root);
}

// Does nothing for a window that is already gone.
void dark_titlebar(tk::Widget& window, bool redraw)
{
    try {
        if (!window.exists())
            return;
        // Runs the pending idle work so that the window really exists before its native handle is
        // read. Other idle callbacks run here as well, so a caller must be ready for them.
        tk::update_idletasks(window.interp());
        const tk::NativeWindow native = window.native_window();
        // SIDE, "#15171E", goes over as 0x001E1715, with blue in the high byte and red in the low
        // one.
        platform::dark_caption(native.display, native.id, colorref(SIDE), redraw);
    } catch (...) {
        // A title bar that stays light is no error.
    }
}

}  // namespace theme
