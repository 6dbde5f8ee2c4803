#pragma once

#include <string>

namespace helpers {

/// `s` for a drawing facility that neither joins letters nor orders runs: Arabic letters
/// in their joined presentation forms (lam-alef ligatures included), then the whole line
/// in display order by the Unicode Bidirectional Algorithm, the paragraph direction
/// taken from the text. Lines are handled one by one.
std::string ar(const std::string& s);

}  // namespace helpers
