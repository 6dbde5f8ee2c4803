// Which reparse points a copy takes for links: only symbolic links and junctions, with the
// tag values of the Windows documentation, so OneDrive's folders are copied.

#include "platform/reparse_tags_win32.hpp"

#include <gtest/gtest.h>

namespace {

struct Tag {
    const char* kind;
    DWORD tag;
    bool link;
};

constexpr Tag TAGS[] = {
    {"symbolic link", 0xA000000C, true},
    {"junction (mount point)", 0xA0000003, true},
    {"not told (Wine's link of the build machine)", 0, true},
    {"cloud file, OneDrive Files On-Demand", 0x9000001A, false},
    {"cloud file, OneDrive's first subtype", 0x9000101A, false},
    {"cloud file, last subtype", 0x9000F01A, false},
    {"deduplicated", 0x80000013, false},
    {"Windows container (WCI)", 0x80000018, false},
    {"app alias (AppExecLink)", 0x8000001B, false},
    {"OneDrive's own", 0x80000021, false},
    {"projected file system", 0x9000001C, false},
};

TEST(ReparseTags, OnlySymbolicLinksAndJunctionsAreLinks)
{
    for (const Tag& t : TAGS)
        EXPECT_EQ(platform::is_link_tag(t.tag), t.link) << t.kind;
}

}  // namespace
