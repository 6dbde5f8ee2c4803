// The display step on its own, against GNU FriBidi's own answer.

#include "platform/window/bidi.hpp"

#include <fribidi.h>

#include <gtest/gtest.h>

#include "common/unicode_text.hpp"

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
    // Text without right-to-left letters passes unchanged, line breaks stay where they were.
    for (const char* plain : {"C:\\Photos 2024", "v1.1", "", "a\nb"})
        EXPECT_EQ(platform::display_order(plain), plain);
    EXPECT_EQ(platform::display_order("سطر\nline"), platform::display_order("سطر") + "\nline");
}

// The shown form of `logical` laid out inside a left-to-right piece.
std::string left_to_right_piece(const std::string& logical)
{
    return platform::display_order(logical, platform::Direction::left_to_right);
}

TEST(DisplayOrder, PathsAddressesAndFileNamesStayWholeLeftToRight)
{
    struct Case {
        const char* line;
        const char* piece;  // the part that must show as one left-to-right piece
    };
    const Case cases[] = {
        {"النسخة في: /home/sara/الصور العائلية", "/home/sara/الصور العائلية"},
        {"اخترت الفولدر D:\\الصور\\رحلة الصيف، وده تمام", "D:\\الصور\\رحلة الصيف"},
        {"النسخة (/media/usb/صور) خلصت", "/media/usb/صور"},
        {"افتح https://brelvane.example/دعم عشان تعرف", "https://brelvane.example/دعم"},
        {"اتعمل الملف تقرير_مارس.pdf جنب الأصلي", "تقرير_مارس.pdf"},
        {"2026-12-14 21:05  /home/sara/الصور -> /media/usb  نسخ 12", "/home/sara/الصور"},
        {"/home/sara/صور العيلة/2024", "/home/sara/صور العيلة/2024"},
    };
    for (const Case& c : cases) {
        const std::string shown = platform::display_order(c.line);
        EXPECT_NE(shown.find(left_to_right_piece(c.piece)), std::string::npos) << c.line << "\n" << shown;
    }
    // A piece the program marks is whole whatever it holds: a file name with spaces and a
    // dash; a path with words after it, its Arabic folders in their order.
    const std::string name = "صور - مضغوط.pdf";
    EXPECT_NE(platform::display_order(platform::isolated_path(name) + ": خلصنا ✔")
                  .find(platform::display_order(platform::isolated_path(name), platform::Direction::left_to_right)),
              std::string::npos);
    const std::string path = "/home/sara/كتب قديمة/صور/big - مضغوط.pdf";
    const std::string shown_path = platform::display_order("اتعمل " + platform::isolated_path(path) + " جنب الأصلي");
    EXPECT_NE(shown_path.find(left_to_right_piece(path)), std::string::npos) << shown_path;
    // The sentence around a path still reads right to left: its first word at the right end.
    const std::string shown = platform::display_order("النسخة في: /home/sara/الصور العائلية");
    EXPECT_TRUE(shown.ends_with(platform::display_order("النسخة"))) << shown;
    EXPECT_TRUE(shown.starts_with("/home/sara/")) << shown;
    // Nothing that steers the order is left in what is drawn.
    for (char32_t c : common::to_u32(shown))
        EXPECT_TRUE(c < 0x2066 || c > 0x2069) << std::hex << static_cast<unsigned>(c);
}

TEST(DisplayOrder, MarksStandBeforeTheirOwnLetter)
{
    struct Case {
        const char* word;
        char32_t mark;
        char32_t first_form, last_form;  // the presentation forms of the letter that bears the mark
    };
    const Case cases[] = {
        {"يصغّر", U'\u0651', 0xFECD, 0xFED0},   // shadda on غ
        {"وفّرنا", U'\u0651', 0xFED1, 0xFED4},  // shadda on ف
        {"مُدرّس", U'\u064F', 0xFEE1, 0xFEE4},  // damma on م
        {"مُدرّس", U'\u0651', 0xFEAD, 0xFEAE},  // shadda on ر
    };
    for (const Case& c : cases) {
        const std::u32string shown = common::to_u32(platform::display_order(c.word));
        const size_t mark = shown.find(c.mark);
        ASSERT_NE(mark, std::u32string::npos) << c.word;
        ASSERT_LT(mark + 1, shown.size());
        EXPECT_GE(shown[mark + 1], c.first_form) << c.word;
        EXPECT_LE(shown[mark + 1], c.last_form) << c.word;
    }
}

TEST(DisplayOrder, DirectionOfALineIgnoresItsPaths)
{
    EXPECT_EQ(platform::direction_of("✔ /home/sara/x، النسخة اتعملت"), platform::Direction::right_to_left);
    EXPECT_EQ(platform::direction_of("/home/sara/الصور"), platform::Direction::left_to_right);
    EXPECT_EQ(platform::direction_of("Backup اتعمل"), platform::Direction::left_to_right);
    EXPECT_EQ(platform::direction_of("12 ملف"), platform::Direction::right_to_left);
    // A row of a right-to-left paragraph that begins with a path keeps the paragraph's direction.
    EXPECT_TRUE(platform::display_order("Backup اتعمل").starts_with("Backup"));
    EXPECT_TRUE(platform::display_order("Backup اتعمل", platform::Direction::right_to_left)
                    .starts_with(platform::display_order("اتعمل")));
}

}  // namespace
