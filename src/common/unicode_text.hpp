#pragma once
// Text measured in Unicode code points: white space, line breaks, trimming and cutting.

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/utf32_text.hpp"

namespace common {

using platform::is_white_space;
/// A letter, digit or underscore of any script: what a regular expression's \w matches,
/// so a tag name followed by "é" or "ل" goes on like one followed by "e".
bool is_word_character(char32_t c);

using platform::length;
using platform::to_u32;
using platform::to_utf8;

/// `text` without white space at either end.
std::string trim(std::string_view text);
/// The first `count` code points of `text`.
std::string cut(std::string_view text, size_t count);
/// True when `bytes` are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);
/// `bytes` without the bytes that are not part of well-formed UTF-8.
std::string drop_invalid_utf8(std::string_view bytes);

/// `text` split at LF, CR, CR LF, VT, FF, FS, GS, RS, NEL, LS and PS.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace common
