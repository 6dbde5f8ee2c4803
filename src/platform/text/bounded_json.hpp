#pragma once
// JSON from outside the program (the site's answers, the data folder's files, what other
// programs print), read only when it nests no deeper than any real one does: a deeply
// nested value parses, but copying, comparing or printing it recurses once per level and
// would overflow the stack of the thread that holds it.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

/// Deeper than any JSON the programs read: the site's answers nest three or four levels,
/// the data files and PowerShell's answers two or three.
inline constexpr std::size_t MOST_JSON_DEPTH = 64;

/// Whether the arrays and objects of `text` nest at most `most` deep; strings are skipped,
/// so brackets inside them do not count. Linear, and needs no valid JSON.
bool nests_within(std::string_view text, std::size_t most = MOST_JSON_DEPTH);

/// `text` parsed (as `Json`, nlohmann::json or nlohmann::ordered_json), or nothing when it
/// is not JSON or nests deeper than MOST_JSON_DEPTH.
template <class Json = nlohmann::json>
std::optional<Json> parse_bounded_json(std::string_view text)
{
    if (!nests_within(text))
        return std::nullopt;
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

}  // namespace platform
