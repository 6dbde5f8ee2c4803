#pragma once
// Text measured in Unicode code points: white space, line breaks, trimming and cutting.

#include <string>
#include <string_view>
#include <vector>

namespace common {

/// U+0009..U+000D, U+001C..U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
/// U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_white_space(char32_t c);
/// A letter, digit or underscore of any script: what a regular expression's \w matches,
/// so a tag name followed by "é" or "ل" goes on like one followed by "e".
bool is_word_character(char32_t c);

std::u32string to_u32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);

/// `text` without white space at either end.
std::string trim(std::string_view text);
/// The first `count` code points of `text`.
std::string cut(std::string_view text, size_t count);
/// The number of code points in `text`.
size_t length(std::string_view text);
/// True when `bytes` are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);
/// `bytes` without the bytes that are not part of well-formed UTF-8.
std::string drop_invalid_utf8(std::string_view bytes);

/// `text` split at LF, CR, CR LF, VT, FF, FS, GS, RS, NEL, LS and PS.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace common
