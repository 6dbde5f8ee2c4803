/*
 * Renders an option value as text by the type it holds; lists recurse into their items.
 */
#include "tk/value.hpp"

#include <cstdio>

namespace tk {

std::string Value::str() const
{
    return visit([](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
            return v;
        } else if constexpr (std::is_same_v<T, ImageName>) {
            return v.name;
        } else if constexpr (std::is_same_v<T, List>) {
            // The items 1 and "a" give "1 a".
            std::string joined;
            for (const Value& item : v.items)
                joined.append(joined.empty() ? "" : " ").append(item.str());
            return joined;
        } else if constexpr (std::is_same_v<T, double>) {
            // Seventeen digits bring a double back unchanged: 0.1 becomes 0.10000000000000001. The
            // longest result, 24 characters, fits.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.17g", v);
            return buffer;
        } else {
            return std::to_string(v);
        }
    });
}

}  // namespace tk
