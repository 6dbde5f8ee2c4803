// Page lists as people type them, and the names of the files a split makes.

#include "tools_files/pdf/page_ranges.hpp"

#include <gtest/gtest.h>

namespace {

using tools_files::parse_ranges;

TEST(ParseRanges, TheTableOfCases)
{
    struct Case {
        const char* list;
        int total;
        std::vector<int> pages;
    };
    // Pages come back counted from 0, in the order typed, each once at its first place: "1-3 2-5"
    // gives 0, 1, 2, then only 3 and 4. An open end runs to the first or last page, so "8-" of 10
    // is 7, 8, 9. Spaces and Arabic commas separate too, and Arabic and Persian digits count as
    // digits.
    const Case good[] = {
        {"1-3, 5", 10, {0, 1, 2, 4}}, {"5, 1-3", 10, {4, 0, 1, 2}}, {"1-3 2-5", 10, {0, 1, 2, 3, 4}},
        {"8-", 10, {7, 8, 9}},        {"-2", 10, {0, 1}},           {"-", 3, {0, 1, 2}},
        {"3،5", 10, {2, 4}},          {"١-٣", 10, {0, 1, 2}},       {"007", 10, {6}},
        {" ,، 2 ,, 2 ", 10, {1}},     {"۴-۵", 10, {3, 4}},
    };
    for (const auto& c : good)
        EXPECT_EQ(parse_ranges(c.list, c.total), c.pages) << c.list;

    // A number too long for an integer is out of range, not unreadable. With several faults the
    // first one typed is reported: "a, 0" complains about "a".
    const std::pair<const char*, std::string> bad[] = {
        {"0", "الصفحات لازم تكون من 1 لـ 10"},
        {"11", "الصفحات لازم تكون من 1 لـ 10"},
        {"5-3", "الصفحات لازم تكون من 1 لـ 10"},
        {"2, 11", "الصفحات لازم تكون من 1 لـ 10"},
        {"99999999999999999999", "الصفحات لازم تكون من 1 لـ 10"},
        {"1-3-5", "مش فاهم «1-3-5» — اكتب زي: 1-3, 5, 8-10"},
        {"a", "مش فاهم «a» — اكتب زي: 1-3, 5, 8-10"},
        {"1..3", "مش فاهم «1..3» — اكتب زي: 1-3, 5, 8-10"},
        {"", "اكتب أرقام الصفحات"},
        {" ,، ", "اكتب أرقام الصفحات"},
        {"a, 0", "مش فاهم «a» — اكتب زي: 1-3, 5, 8-10"},
    };
    for (const auto& [list, message] : bad) {
        try {
            parse_ranges(list, 10);
            ADD_FAILURE() << list;
        } catch (const tools_files::PageListError& e) {
            EXPECT_EQ(e.what(), message) << list;
        }
    }
    // With no pages at all, even page 1 is out of range.
    EXPECT_THROW(parse_ranges("1", 0), tools_files::PageListError);
}

TEST(SplitNames, BesideTheSource)
{
    EXPECT_EQ(tools_files::range_file("/docs/report.pdf", "1-3, 5"), "/docs/report - صفحات 1-3،5.pdf");
    // Only the list has its commas replaced; the one in the folder's name must stay, or the path
    // would lead elsewhere.
    EXPECT_EQ(tools_files::range_file("/a,b/x.pdf", "1-3, 5"), "/a,b/x - صفحات 1-3،5.pdf");
    EXPECT_EQ(tools_files::each_page_folder("/docs/تقرير.v2.pdf"), "/docs/تقرير.v2 - صفحات");
    // The dot belongs to the folder, so there is no extension to cut.
    EXPECT_EQ(tools_files::each_page_folder("/my.docs/README"), "/my.docs/README - صفحات");
    EXPECT_EQ(tools_files::page_file_name(12), "صفحة 12.pdf");
}

}  // namespace
