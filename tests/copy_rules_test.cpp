#include "tools_files/backup/copy_rules.hpp"

#include <gtest/gtest.h>

namespace {

using platform::FileInfo;

FileInfo info(std::uint64_t size, std::int64_t sec, std::int64_t nsec = 0)
{
    FileInfo i;
    i.regular = true;
    i.size = size;
    i.modified = {sec, nsec};
    return i;
}

TEST(IsUnchanged, ComparesSizeAndWholeSeconds)
{
    struct Case {
        FileInfo source, copy;
        bool fat;
        bool unchanged;
        const char* what;
    };
    const Case cases[] = {
        {info(10, 100), info(10, 100), false, true, "same size and time"},
        {info(10, 100, 900000000), info(10, 100, 1), false, true, "same second, fraction ignored"},
        {info(10, 100), info(10, 250), false, true, "copy newer"},
        {info(10, 101), info(10, 100), false, false, "copy one second older"},
        {info(10, 100), info(11, 100), false, false, "other size"},
        {info(10, 100), info(11, 500), false, false, "other size, copy newer"},
        {info(10, 101), info(10, 100), true, true, "FAT rounded an odd second down"},
        {info(10, 101, 999999999), info(10, 100), true, true, "FAT: rounded down from the end of a second"},
        {info(10, 102), info(10, 100), true, false, "FAT: two seconds older is a change"},
        {info(10, 101), info(9, 100), true, false, "FAT: other size"},
        {info(10, -5, 500), info(10, -5), false, true, "before 1970"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools_files::is_unchanged(c.source, c.copy, c.fat), c.unchanged) << c.what;
}

}  // namespace
