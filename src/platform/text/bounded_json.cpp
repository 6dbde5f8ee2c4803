/*
 * Finds in one pass over the raw text whether its brackets nest deeper than allowed, so
 * parse_bounded_json can refuse a text before parsing it.
 */
#include "platform/text/bounded_json.hpp"

namespace platform {

bool nests_within(std::string_view text, std::size_t most)
{
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > most)
                return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closing bracket at depth 0 is passed over, so the unsigned count cannot wrap.
            --depth;
        }
    }
    return true;
}

}  // namespace platform
