#include "tools_files/backup/copy/copy_rules.hpp"

#include <gtest/gtest.h>

#include "common/unicode_text.hpp"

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

constexpr std::int64_t T = 1700000000;  // a time every disk holds
constexpr std::int64_t Y1970_JAN_2 = 86400;
constexpr std::int64_t Y1980 = 315532800;          // 1980-01-01 00:00:00 UTC
constexpr std::int64_t Y1980_JAN_2 = 315619200;
constexpr std::int64_t Y2107_DEC_30 = 4354732798;  // 23:59:58 UTC
constexpr std::int64_t Y2200 = 7258118400;

TEST(IsUnchanged, ComparesSizeAndWholeSeconds)
{
    using platform::FileSystemKind;
    struct Case {
        FileInfo source, copy;
        FileSystemKind kind;
        bool unchanged;
        const char* what;
    };
    const Case cases[] = {
        {info(10, 100), info(10, 100), FileSystemKind::other, true, "same size and time"},
        {info(10, 100, 900000000), info(10, 100, 1), FileSystemKind::other, true, "same second, fraction ignored"},
        {info(10, 100), info(10, 250), FileSystemKind::other, true, "copy newer"},
        {info(10, 101), info(10, 100), FileSystemKind::other, false, "copy one second older"},
        {info(10, 100), info(11, 100), FileSystemKind::other, false, "other size"},
        {info(10, 100), info(11, 500), FileSystemKind::other, false, "other size, copy newer"},
        {info(10, 101), info(10, 100), FileSystemKind::ntfs, false, "NTFS: copy one second older"},
        {info(10, T + 1), info(10, T), FileSystemKind::fat, true, "FAT rounded an odd second down"},
        {info(10, T + 1, 999999999), info(10, T), FileSystemKind::fat, true,
         "FAT: rounded down from the end of a second"},
        {info(10, T + 2), info(10, T), FileSystemKind::fat, false, "FAT: two seconds older is a change"},
        {info(10, T + 1), info(9, T), FileSystemKind::fat, false, "FAT: other size"},
        {info(10, T + 1), info(10, T), FileSystemKind::exfat, true, "exFAT rounded an odd second down"},
        {info(10, -5, 500), info(10, -5), FileSystemKind::other, true, "before 1970"},
        // Times the disk cannot hold: the copy has the nearest one it holds.
        {info(10, Y2200), info(10, Y2107_DEC_30), FileSystemKind::fat, true, "FAT: 2200 kept as 2107"},
        {info(10, Y2200), info(10, Y2107_DEC_30 + 1), FileSystemKind::exfat, true, "exFAT: 2200 kept as 2107"},
        {info(10, Y2200), info(11, Y2107_DEC_30), FileSystemKind::fat, false, "FAT: 2200, other size"},
        {info(10, Y2200), info(10, 3218745600), FileSystemKind::exfat, false, "exFAT: 2200 wrapped to 2071"},
        {info(10, Y1970_JAN_2), info(10, Y1980_JAN_2), FileSystemKind::fat, true, "FAT: 1970 kept as 1980"},
        {info(10, Y1970_JAN_2), info(10, Y1980_JAN_2), FileSystemKind::exfat, true, "exFAT: 1970 kept as 1980"},
        {info(10, Y1970_JAN_2), info(10, Y1980), FileSystemKind::fat, false,
         "FAT: a copy dated 1980-01-01 is older than the time kept of 1970"},
        {info(10, Y2200), info(10, Y2107_DEC_30), FileSystemKind::ntfs, false, "NTFS holds 2200"},
        {info(10, Y2200), info(10, Y2107_DEC_30), FileSystemKind::other, false, "ext4 holds 2200"},
        {info(10, Y1970_JAN_2), info(10, Y1980_JAN_2), FileSystemKind::other, true, "ext4: copy newer"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools_files::is_unchanged(c.source, c.copy, tools_files::time_rules(c.kind)), c.unchanged)
            << c.what;
}

TEST(TimesOfCopy, TheNearestTimeTheDiskHolds)
{
    using platform::FileSystemKind;
    struct Case {
        std::int64_t source;
        FileSystemKind kind;
        std::int64_t copy;
    };
    const Case cases[] = {
        {1700000000, FileSystemKind::fat, 1700000000},   {Y2200, FileSystemKind::fat, Y2107_DEC_30},
        {Y2200, FileSystemKind::exfat, Y2107_DEC_30 + 1}, {Y1970_JAN_2, FileSystemKind::fat, Y1980_JAN_2},
        {-5, FileSystemKind::exfat, Y1980_JAN_2},        {Y2200, FileSystemKind::ntfs, Y2200},
        {Y1970_JAN_2, FileSystemKind::ntfs, Y1970_JAN_2}, {Y2200, FileSystemKind::other, Y2200},
        {-5, FileSystemKind::other, -5},
    };
    for (const Case& c : cases) {
        const platform::FileTimes copy =
            tools_files::times_of_copy({{c.source, 7}, {c.source, 7}}, tools_files::time_rules(c.kind));
        const std::int64_t nsec = c.copy == c.source ? 7 : 0;
        EXPECT_EQ(copy.modified.sec, c.copy) << c.source;
        EXPECT_EQ(copy.modified.nsec, nsec) << c.source;
        EXPECT_EQ(copy.accessed.sec, c.copy) << c.source;
    }
}

TEST(CopyRules, NamesAWindowsDiskHolds)
{
    const std::pair<const char*, bool> cases[] = {
        {"تقرير.pdf", true},   {"CON", false},       {"con.txt", false},     {"Aux.tar.gz", false},
        {"COM1", false},       {"com0", true},       {"LPT9.log", false},    {"CONSOLE", true},
        {"nul .txt", false},   {"name.", false},     {"name ", false},       {".bashrc", true},
        {"a:b", false},        {"what?", false},     {"star*", false},       {"back\\slash", false},
        {"quote\"d", false},  {"tab\tin", false},  {"<tag>", false},       {"pipe|", false},
    };
    for (const auto& [name, allowed] : cases)
        EXPECT_EQ(tools_files::name_allowed_on_windows_disk(name), allowed) << name;
}

TEST(CopyRules, NamesFoldedAsAWindowsDiskComparesThem)
{
    const std::pair<const char*, const char*> alike[] = {
        {"Report.txt", "REPORT.TXT"}, {"Éclair", "éCLAIR"}, {"Ωμέγα", "ΩΜΈΓΑ"},
        {"привет", "ПРИВЕТ"},         {"ÿ", "Ÿ"},           {"ā", "Ā"},             {"صورة", "صورة"},
    };
    for (const auto& [a, b] : alike)
        EXPECT_EQ(tools_files::folded_case(a), tools_files::folded_case(b)) << a;
    EXPECT_NE(tools_files::folded_case("a.txt"), tools_files::folded_case("b.txt"));
}

TEST(CopyRules, MarkedNameOfACaseTwinKeepsItsExtensionAndFitsANameLimit)
{
    EXPECT_EQ(tools_files::case_twin_name("report.txt"), tools_files::case_twin_name("report.txt"));
    EXPECT_NE(tools_files::case_twin_name("report.txt"), tools_files::case_twin_name("Report.txt"));
    const std::string marked = tools_files::case_twin_name("report.txt");
    EXPECT_EQ(marked.substr(0, 8), "report (");
    EXPECT_EQ(marked.substr(marked.size() - 5), ").txt");
    EXPECT_EQ(tools_files::case_twin_name(".bashrc").back(), ')');
    std::string long_name;
    for (int i = 0; i < 120; ++i)
        long_name += "ص";
    const std::string marked_long = tools_files::case_twin_name(long_name + ".pdf");
    EXPECT_LE(marked_long.size(), 255u);
    EXPECT_EQ(marked_long.substr(marked_long.size() - 5), ").pdf");
    EXPECT_TRUE(common::is_valid_utf8(marked_long));
}

// The marked names are on people's backup disks: a later run must find the same ones, so
// the hash in them never changes.
TEST(CaseTwinName, StoredNamesStayTheSame)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Report.txt", "Report (حروف مختلفة 3137202d).txt"},
        {"report.txt", "report (حروف مختلفة d8c2cd8d).txt"},
        {"تقرير.pdf", "تقرير (حروف مختلفة f942eaeb).pdf"},
        {"README", "README (حروف مختلفة af42a4a7)"},
        {".bashrc", ".bashrc (حروف مختلفة ed7285b8)"},
        {"archive.tar.gz", "archive.tar (حروف مختلفة 4ed6ffff).gz"},
        {"v1.2.3.notes.txt", "v1.2.3.notes (حروف مختلفة 4e024072).txt"},
    };
    for (const auto& [name, stored] : cases)
        EXPECT_EQ(tools_files::case_twin_name(name), stored) << name;
}

}  // namespace
