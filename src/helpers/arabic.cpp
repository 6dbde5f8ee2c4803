#include "helpers/arabic.hpp"

#include <fribidi.h>

#include <vector>

#include "common/unicode_text.hpp"

namespace helpers {
namespace {

std::string display_line(const std::u32string& line)
{
    if (line.empty())
        return "";
    std::vector<FriBidiChar> logical(line.begin(), line.end());
    std::vector<FriBidiChar> visual(logical.size() + 1);
    FriBidiParType direction = FRIBIDI_PAR_ON;  // from the text's first strong letter
    // log2vis shapes Arabic (presentation forms and lam-alef ligatures) and reorders.
    if (!fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &direction, visual.data(),
                         nullptr, nullptr, nullptr))
        return common::to_utf8(line);
    std::u32string shown;
    for (size_t i = 0; i < logical.size(); ++i) {
        // A ligature leaves a zero-width mark in its second letter's place; it draws nothing.
        if (visual[i] != 0xFEFF)
            shown += static_cast<char32_t>(visual[i]);
    }
    return common::to_utf8(shown);
}

}  // namespace

std::string ar(const std::string& s)
{
    std::string out;
    const std::u32string text = common::to_u32(s);
    std::u32string line;
    for (char32_t c : text) {
        if (c == U'\n') {
            out += display_line(line) + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    return out + display_line(line);
}

}  // namespace helpers
