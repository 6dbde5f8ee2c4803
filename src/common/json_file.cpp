/*
 * Reads JSON files so that the caller gets a usable value whatever state the file is in, and turns
 * single values into text. The file reader only fetches the bytes; the text function decides
 * whether they count as JSON.
 */
#include "common/json_file.hpp"

#include <fstream>
#include <iterator>

#include "platform/text/bounded_json.hpp"
#include "platform/text/utf8_path.hpp"

namespace common {

nlohmann::json read_json_file(const std::string& path, const nlohmann::json& fallback)
{
    try {
        std::ifstream in(platform::fs_path(path), std::ios::binary);
        if (!in)
            return fallback;
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A read that broke off midway leaves only part of the file in the text, which must not be
        // parsed.
        if (in.bad())
            return fallback;
        return json_of_file_text(text, fallback);
    } catch (...) {
        return fallback;
    }
}

nlohmann::json json_of_file_text(const std::string& text, const nlohmann::json& fallback)
{
    // The parser would skip a byte-order mark; the files never have one, so it is damage.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        return fallback;
    return platform::parse_bounded_json(text).value_or(fallback);
}

std::string as_text(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    // Without this case, null would come out as the word "null".
    if (value.is_null())
        return "";
    // The number 5 gives "5", and a list gives its compact JSON on one line.
    return value.dump();
}

}  // namespace common
