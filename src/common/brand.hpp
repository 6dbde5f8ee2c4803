#pragma once
// The family's brand, fixed for the whole run.

#include <string>
#include <string_view>

namespace common {

inline constexpr std::string_view BRAND = "برلفان";
inline constexpr std::string_view BRAND_EN = "Brelvane";
inline constexpr std::string_view VERSION = "1.1";
inline constexpr std::string_view COPYRIGHT_YEAR = "2026";

/// The maker's website without a final slash: the build's setting, unless the environment
/// variable QUILLNEST_SITE holds another address beginning with "https://".
std::string SITE();

}  // namespace common
