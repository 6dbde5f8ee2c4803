/*
 * Tables of inputs and results for writing byte counts and amounts as text, and for reading a
 * number somebody typed.
 */
#include "helpers/numbers.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(Human, UnitsAndBoundaries)
{
    // The unit is chosen before rounding: 1048575 bytes are 1023.999 KB, which rounds to "1024.0
    // KB" and doesn't move up to MB. PB is the last unit, so 1024 of them stay PB.
    const std::pair<double, const char*> cases[] = {
        {0, "0.0 B"},          {1023, "1023.0 B"},          {1024, "1.0 KB"},
        {1536, "1.5 KB"},      {1048575, "1024.0 KB"},      {1048576, "1.0 MB"},
        {std::pow(1024.0, 5), "1.0 PB"}, {std::pow(1024.0, 6), "1024.0 PB"}, {1.5 * 1024 * 1024 * 1024, "1.5 GB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(helpers::human(bytes), text) << bytes;
}

TEST(TypedNumber, ThousandsCommasAndSpacesElseTheFallback)
{
    // Trailing letters refuse the whole entry: "12abc" gives the fallback 7, not 12.
    const std::pair<const char*, double> cases[] = {
        {"1,250.5", 1250.5}, {"-1,000", -1000}, {" 12 ", 12}, {"1e3", 1000},
        {"", 7},             {"  ", 7},         {"abc", 7},   {"12abc", 7},
    };
    for (const auto& [typed, value] : cases)
        EXPECT_EQ(helpers::typed_number(typed, 7), value) << typed;
}

TEST(Money, ThousandsAndDecimals)
{
    // At most two decimals show and zeros at the end are dropped, so 1234.001 becomes "1,234". The
    // sign stays even when the whole part is zero, as in "-0.25".
    const std::pair<double, const char*> cases[] = {
        {1234, "1,234"},     {1234.5, "1,234.5"},   {1234.25, "1,234.25"}, {0.5, "0.5"},
        {1234.001, "1,234"}, {-1234.5, "-1,234.5"}, {1000000, "1,000,000"}, {999, "999"},
        {0, "0"},            {-0.25, "-0.25"},
    };
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(helpers::money(amount), text) << amount;
}

}  // namespace
