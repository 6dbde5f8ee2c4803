#pragma once
// Counted nouns in Arabic: the noun's form follows the number, so every count shown says
// "صفحة واحدة", "صفحتين", "4 صفحات" and "11 صفحة" alike. Needs no widget layer, so the
// daily run's log and notices use it too.

#include <cstdint>
#include <string>
#include <string_view>

namespace helpers {

/// The forms of one noun after a number.
struct Noun {
    std::string_view one;     ///< 1, with its "one": "ملف واحد"
    std::string_view two;     ///< 2, the dual alone: "ملفين"
    std::string_view plural;  ///< after 3 to 10: "ملفات"
    std::string_view single;  ///< after 0 and 11 and more: "ملف"
};

inline constexpr Noun FILES{"ملف واحد", "ملفين", "ملفات", "ملف"};
inline constexpr Noun PAGES{"صفحة واحدة", "صفحتين", "صفحات", "صفحة"};
inline constexpr Noun COPIES{"نسخة واحدة", "نسختين", "نسخ", "نسخة"};

/// `n` with `noun` in the form Arabic gives it: "ملف واحد", "ملفين", "4 ملفات", "11 ملف",
/// "103 ملفات" (the last two digits decide past a hundred).
std::string counted(std::uint64_t n, const Noun& noun);

}  // namespace helpers
