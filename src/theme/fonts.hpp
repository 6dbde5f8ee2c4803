#pragma once

#include <string>
#include <string_view>

namespace theme {

/// A Tk font description: the family (braced, it may hold blanks) and the size in points.
inline std::string font(std::string_view family, int size)
{
    return std::string("{").append(family).append("} ").append(std::to_string(size));
}

}  // namespace theme
