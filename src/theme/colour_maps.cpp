/*
 * Holds the tables that turn light-theme colours into the dark palette, along with the option
 * names they concern and default options for each widget class. Backgrounds and foregrounds have
 * separate maps because one source can need opposite results: "#111827" becomes near-black
 * "#0B0C10" as a background but TEXT as a foreground. The map for canvas-style items is derived
 * from the foreground map, so a change there can carry over to it.
 */
#include "theme/colour_maps.hpp"

#include "theme/palette.hpp"

namespace theme {
namespace {

using Rows = std::vector<std::pair<std::vector<const char*>, std::string_view>>;

// Flattens rows of many sources and one target into one entry per source. No source occurs twice
// within a table below, so the order of rows does not matter; keep it so when adding one, or a
// source would have two competing targets.
ColourMap make_map(const Rows& rows)
{
    ColourMap map;
    for (const auto& [sources, target] : rows)
        for (const char* source : sources)
            map.emplace(source, target);
    return map;
}

// Picks from FG_MAP the entries that lead to TEXT or MUTED, except the spellings of black. So
// "#374151" and "#6b7280" are carried over, while "#000000" and the accent and status colours such
// as "#16a34a" are left out and have no entry here.
ColourMap make_item_map()
{
    ColourMap map;
    for (const auto& [source, target] : FG_MAP) {
        const bool black = source == "#000000" || source == "#000" || source == "black";
        if ((target == TEXT || target == MUTED) && !black)
            map.emplace(source, target);
    }
    return map;
}

}  // namespace

// Sources are spelled in lower case, and each short form or colour name needs an entry of its own,
// as "#fff" and "white" have beside "#ffffff".
const ColourMap BG_MAP = make_map({
    {{"#ffffff", "#fff", "white"}, BG},
    {{"#f6f7f9", "#f1f3f6", "#f1f5f9", "#f8fafc", "#f3f4f6", "#f9fafb", "#fffdf7", "systembuttonface"}, PANEL},
    {{"#e5e7eb", "#e2e8f0", "#d1d5db", "#cbd5e1"}, PANEL2},
    {{"#dcfce7", "#f0fdf4", "#ecfdf5", "#bbf7d0"}, "#13261A"},
    {{"#fee2e2", "#fecaca", "#fef2f2"}, "#2B1517"},
    {{"#eff6ff", "#dbeafe", "#bfdbfe"}, "#172036"},
    {{"#fffbeb", "#fef08a", "#fde68a", "#ffedd5", "#fef3c7", "#fef9c3"}, "#2A2410"},
    {{"#e9d5ff", "#f3e8ff"}, "#231A33"},
    {{"#111827", "#0f172a", "#1f2937"}, "#0B0C10"},
});

const ColourMap FG_MAP = make_map({
    {{"#111827", "#000000", "#000", "black", "#0f172a", "#1f2937", "#374151", "#222222"}, TEXT},
    {{"#6b7280", "#4b5563", "#9ca3af", "#64748b"}, MUTED},
    {{"#1e3a8a", "#1e40af", "#1d4ed8", "#2563eb"}, ACCENT},
    {{"#16a34a", "#15803d", "#166534", "#14532d"}, GOOD},
    {{"#dc2626", "#b91c1c", "#991b1b", "#7f1d1d"}, BAD},
    {{"#b45309", "#92400e", "#9a3412", "#d97706", "#c2410c"}, WARN},
    {{"#7c3aed", "#6d28d9", "#5b21b6"}, "#C4B5FD"},
});

// Must stay below FG_MAP: objects in one source file are initialised in order of definition, and
// make_item_map reads that map.
const ColourMap ITEM_MAP = make_item_map();

// These names carry Tk's leading dash, unlike the option names in DEFAULTS.
const KeySet BG_KEYS = {"-bg", "-background", "-troughcolor", "-activebackground",
                        "-disabledbackground", "-readonlybackground", "-highlightbackground"};
const KeySet FG_KEYS = {"-fg", "-foreground", "-activeforeground", "-insertbackground",
                        "-disabledforeground"};
const KeySet ITEM_KEYS = {"-fill", "-outline"};

// Keyed by widget class in lower case. The transparent comparator std::less<> lets find take a
// string_view or literal without building a std::string. Fields for typing and lists sit on PANEL,
// to stand out from the BG of the frames around them.
const std::map<std::string, DefaultsRow, std::less<>> DEFAULTS = {
    {"frame", {{"bg", BG}}},
    {"toplevel", {{"bg", BG}}},
    {"labelframe", {{"bg", BG}, {"fg", TEXT}}},
    {"label", {{"bg", BG}, {"fg", TEXT}}},
    {"message", {{"bg", BG}, {"fg", TEXT}}},
    {"canvas", {{"bg", BG}, {"highlightthickness", 0}}},
    {"text",
     {{"bg", PANEL}, {"fg", TEXT}, {"insertbackground", TEXT}, {"selectbackground", ACCENT},
      {"selectforeground", ON_ACCENT}, {"highlightthickness", 1}, {"highlightbackground", LINE},
      {"highlightcolor", ACCENT}, {"relief", "flat"}, {"bd", 0}}},
    {"listbox",
     {{"bg", PANEL}, {"fg", TEXT}, {"selectbackground", ACCENT}, {"selectforeground", ON_ACCENT},
      {"highlightthickness", 1}, {"highlightbackground", LINE}, {"highlightcolor", ACCENT},
      {"relief", "flat"}, {"bd", 0}}},
    {"entry",
     {{"bg", PANEL}, {"fg", TEXT}, {"insertbackground", TEXT}, {"selectbackground", ACCENT},
      {"selectforeground", ON_ACCENT}, {"relief", "flat"}, {"highlightthickness", 1},
      {"highlightbackground", LINE}, {"highlightcolor", ACCENT}}},
    {"spinbox", {{"bg", PANEL}, {"fg", TEXT}, {"insertbackground", TEXT}, {"buttonbackground", PANEL2}}},
    {"checkbutton",
     {{"bg", BG}, {"fg", TEXT}, {"selectcolor", PANEL}, {"activebackground", BG}, {"activeforeground", TEXT}}},
    {"radiobutton",
     {{"bg", BG}, {"fg", TEXT}, {"selectcolor", PANEL}, {"activebackground", BG}, {"activeforeground", TEXT}}},
    {"button", {{"bg", PANEL2}, {"fg", TEXT}, {"activebackground", LINE}, {"activeforeground", TEXT}}},
    {"scale", {{"bg", BG}, {"fg", TEXT}, {"troughcolor", PANEL2}, {"highlightthickness", 0}}},
};

}  // namespace theme
