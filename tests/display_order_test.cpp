// The display step on its own, against GNU FriBidi's own answer.

#include <fribidi.h>

#include <gtest/gtest.h>

#include "common/unicode_text.hpp"
#include "platform/bidi.hpp"

namespace {

// What FriBidi itself makes of one line: shaped, reordered, ligature marks dropped.
std::string fribidi_says(const std::string& logical)
{
    const std::u32string in = common::to_u32(logical);
    std::vector<FriBidiChar> text(in.begin(), in.end()), visual(in.size() + 1);
    FriBidiParType direction = FRIBIDI_PAR_ON;
    fribidi_log2vis(text.data(), static_cast<FriBidiStrIndex>(text.size()), &direction, visual.data(), nullptr,
                    nullptr, nullptr);
    std::u32string out;
    for (size_t i = 0; i < in.size(); ++i)
        if (visual[i] != 0xFEFF)
            out += static_cast<char32_t>(visual[i]);
    return common::to_utf8(out);
}

TEST(DisplayOrder, AgreesWithFriBidi)
{
    const char* const cases[] = {
        "انسخ دلوقتي",
        "خلصنا ✔ اتنسخ 12 ملف (1.5 KB)",
        "/home/sara/صور العيلة/2024",
        "D:\\الصور\\رحلة",
        "لا إله",
        "الويندوز رفض يعمل الجدول:",
    };
    for (const char* text : cases)
        EXPECT_EQ(platform::display_order(text), fribidi_says(text)) << text;
}

TEST(DisplayOrder, WhatItMeansForTheReader)
{
    // Two words: the first word of the sentence is drawn at the right, so last in the string.
    const std::u32string shown = common::to_u32(platform::display_order("انسخ دلوقتي"));
    EXPECT_EQ(shown.substr(shown.find(U' ') + 1), common::to_u32(platform::display_order("انسخ")));
    // Numbers and Latin runs keep their own order inside.
    const std::string counts = platform::display_order("خلصنا ✔ اتنسخ 12 ملف (1.5 KB)");
    EXPECT_NE(counts.find("12"), std::string::npos);
    EXPECT_NE(counts.find("1.5"), std::string::npos);
    EXPECT_NE(counts.find("KB"), std::string::npos);
    EXPECT_NE(platform::display_order("/home/sara/صور العيلة/2024").find("/home/sara/"), std::string::npos);
    // Text without right-to-left letters passes unchanged, line breaks stay where they were.
    for (const char* plain : {"C:\\Photos 2024", "v1.1", "", "a\nb"})
        EXPECT_EQ(platform::display_order(plain), plain);
    EXPECT_EQ(platform::display_order("سطر\nline"), platform::display_order("سطر") + "\nline");
}

}  // namespace
