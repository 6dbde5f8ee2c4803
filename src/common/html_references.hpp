#pragma once

#include <string>
#include <string_view>

namespace common {

/// Which references count: all that the standard reads in text, or only those closed by
/// ";". Inside a web address "&region=eg" is a query's "&", never "&reg" and "ion=eg".
enum class References { all, closed };

/// `text` (UTF-8, outside any attribute) with its character references decoded as the
/// HTML standard does: every named reference, the legacy names without ";", decimal
/// and hexadecimal numbers, and the standard's replacements for invalid numbers; with
/// References::closed, only the references that end with ";".
std::string decode_html_references(std::string_view text, References which = References::all);

}  // namespace common
