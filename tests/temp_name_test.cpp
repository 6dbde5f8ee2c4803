/*
 * Checks that a temporary name depends only on the file name and the attempt number, and that long
 * names are cut to fit 255 bytes yet stay distinct.
 */
#include "platform/text/temp_name.hpp"

#include <set>

#include <gtest/gtest.h>

namespace {

using platform::temp_name_for;

TEST(TempNameFor, HiddenStableAndAnotherForEachAttempt)
{
    EXPECT_EQ(temp_name_for("photo.jpg", 0), ".photo.jpg.shelter-part");
    EXPECT_EQ(temp_name_for("photo.jpg", 0), temp_name_for("photo.jpg", 0));
    std::set<std::string> names;
    for (unsigned attempt = 0; attempt < 20; ++attempt)
        names.insert(temp_name_for("photo.jpg", attempt));
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(names.count("photo.jpg"), 0u);
}

TEST(TempNameFor, LongNamesStayWithinTheNameLimit)
{
    // The loop stops at 125 letters, 250 bytes; the dot and the 13 bytes of ".shelter-part" would
    // make 264.
    std::string arabic_long;
    while (arabic_long.size() < 250)
        arabic_long += "ص";  // two bytes each
    const std::string a = temp_name_for(arabic_long, 0);
    // Shares its first 240 bytes with the other name, so a plain cut could make both the same.
    const std::string b = temp_name_for(arabic_long.substr(0, 240) + "xyzxyzxyz", 0);
    const std::string c = temp_name_for(arabic_long, 99);
    for (const std::string& name : {a, b, c})
        EXPECT_LE(name.size(), 255u);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    // Cut at a letter boundary: the kept start is still whole UTF-8 letters.
    const size_t cut = a.find('~');
    ASSERT_NE(cut, std::string::npos);
    // The leading dot is not part of the kept start, hence the minus one.
    EXPECT_EQ((cut - 1) % 2, 0u);
}

}  // namespace
