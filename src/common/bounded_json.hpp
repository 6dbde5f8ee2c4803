#pragma once
// JSON from the network, read only when it nests no deeper than any real answer does: a
// deeply nested value parses, but copying or walking it recurses once per level and would
// overflow the stack of the thread that holds it.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace common {

/// Deeper than any answer of the site: its pages and version answers nest three or four levels.
inline constexpr std::size_t MOST_JSON_DEPTH = 64;

/// Whether the arrays and objects of `text` nest at most `most` deep; strings are skipped,
/// so brackets inside them do not count. Linear, and needs no valid JSON.
bool nests_within(std::string_view text, std::size_t most = MOST_JSON_DEPTH);

/// `text` parsed, or nothing when it is not JSON or nests deeper than MOST_JSON_DEPTH.
std::optional<nlohmann::json> parse_bounded_json(std::string_view text);

}  // namespace common
