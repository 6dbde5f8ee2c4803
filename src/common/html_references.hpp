#pragma once

#include <string>
#include <string_view>

namespace common {

/// `text` (UTF-8, outside any attribute) with its character references decoded as the
/// HTML standard does: every named reference, the legacy names without ";", decimal
/// and hexadecimal numbers, and the standard's replacements for invalid numbers.
std::string decode_html_references(std::string_view text);

}  // namespace common
