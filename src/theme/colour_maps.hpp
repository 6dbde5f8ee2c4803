#pragma once
// The light colours written into the tools and their dark counterparts, the option
// names each map serves, and the colours classic widgets get when created without any.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tk/value.hpp"

namespace theme {

using ColourMap = std::map<std::string, std::string, std::less<>>;
using KeySet = std::set<std::string, std::less<>>;
/// Option names without the dash, each with its default, in the order they are applied.
using DefaultsRow = std::vector<std::pair<std::string, tk::Value>>;

/// Backgrounds: 36 light colours (lower case) to their dark counterparts.
extern const ColourMap BG_MAP;
/// Foregrounds: 32 dark text colours to the light ones of the dark look.
extern const ColourMap FG_MAP;
/// Canvas items: the rows of FG_MAP that give TEXT or MUTED, black left out.
extern const ColourMap ITEM_MAP;

extern const KeySet BG_KEYS;
extern const KeySet FG_KEYS;
extern const KeySet ITEM_KEYS;

/// Creation defaults by the Tk command that makes the widget.
extern const std::map<std::string, DefaultsRow, std::less<>> DEFAULTS;

}  // namespace theme
