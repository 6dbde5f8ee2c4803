/*
 * Pins the wording of counted phrases in Arabic, where the noun's form depends on the number.
 */
#include "helpers/counts.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Counted, NounFollowsTheNumber)
{
    using helpers::counted;
    // 1 and 2 drop the digits. After that the last two digits decide: 103 and 110 end in 03 and 10
    // and take the plural, as 3 to 10 do, while 102 and 111 take the singular.
    const std::tuple<std::uint64_t, const helpers::Noun&, const char*> cases[] = {
        {0, helpers::FILES, "0 ملف"},
        {1, helpers::PAGES, "صفحة واحدة"},
        {2, helpers::PAGES, "صفحتين"},
        {3, helpers::PAGES, "3 صفحات"},
        {4, helpers::FILES, "4 ملفات"},
        {10, helpers::COPIES, "10 نسخ"},
        {11, helpers::PAGES, "11 صفحة"},
        {99, helpers::FILES, "99 ملف"},
        {100, helpers::FILES, "100 ملف"},
        {101, helpers::FILES, "101 ملف"},
        {102, helpers::COPIES, "102 نسخة"},
        {103, helpers::FILES, "103 ملفات"},
        {110, helpers::COPIES, "110 نسخ"},
        {111, helpers::COPIES, "111 نسخة"},
        {1000, helpers::PAGES, "1000 صفحة"},
    };
    for (const auto& [n, noun, text] : cases)
        EXPECT_EQ(counted(n, noun), text) << n;
}

}  // namespace
