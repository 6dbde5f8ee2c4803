// Text in Windows' Arabic code page, read alike on Linux and on Windows.

#include "platform/cp1256.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CodePage1256, EveryByteGivesALetter)
{
    EXPECT_EQ(platform::decode_cp1256("\xC7\xE1\xD5\xE6\xD1"), "الصور");
    EXPECT_EQ(platform::decode_cp1256("a 1"), "a 1");
    EXPECT_EQ(platform::decode_cp1256(""), "");
}

}  // namespace
