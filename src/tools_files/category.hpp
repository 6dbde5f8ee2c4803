#pragma once

#include <string_view>

namespace tools_files {

/// The display category of the files tools.
inline constexpr std::string_view CAT = "الملفات والمستندات";

}  // namespace tools_files
