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
