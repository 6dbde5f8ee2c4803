#include "helpers/family/arabic.hpp"

#include <gtest/gtest.h>

#include "common/unicode_text.hpp"

namespace {

TEST(Arabic, ShapedAndInDisplayOrder)
{
    const std::u32string shaped = common::to_u32(helpers::ar("لا إله"));
    EXPECT_NE(shaped.find(U'\uFEFB'), std::u32string::npos) << "lam-alef ligature";
    EXPECT_EQ(shaped.find(U'\uFEFF'), std::u32string::npos);
    for (char32_t c : shaped)
        EXPECT_TRUE(c == U' ' || (c >= 0xFE70 && c <= 0xFEFF)) << std::hex << static_cast<unsigned>(c);
    // Right to left: the first word of the sentence is drawn last (at the right).
    const std::u32string two = common::to_u32(helpers::ar("باب بيت"));
    EXPECT_EQ(two.size(), 7u);
    EXPECT_EQ(two.substr(4), common::to_u32(helpers::ar("باب")));
    // Digits keep their order inside Arabic text; text without Arabic passes unchanged.
    EXPECT_NE(helpers::ar("اتنسخ 12 ملف").find("12"), std::string::npos);
    EXPECT_EQ(helpers::ar("C:/Photos 2024"), "C:/Photos 2024");
    EXPECT_EQ(helpers::ar("سطر\nline"), helpers::ar("سطر") + "\nline");
}

}  // namespace
