#pragma once
// UTF-8 text as code points and back, and white space among them: for whatever measures
// or edits text by character.

#include <string>
#include <string_view>

namespace platform {

/// U+0009..U+000D, U+001C..U+001F, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A,
/// U+2028, U+2029, U+202F, U+205F and U+3000.
bool is_white_space(char32_t c);
/// The code points of `utf8`; a sequence cut short at the end gives what it has.
std::u32string to_u32(std::string_view utf8);
std::string to_utf8(std::u32string_view text);
/// The number of code points in `text`.
size_t length(std::string_view text);
/// The number of UTF-16 code units `text` takes: one per code point, two beyond U+FFFF.
size_t utf16_length(std::string_view text);

}  // namespace platform
