/*
 * Checks the progress line of a PDF job: empty with no pages, then the page in hand, then the
 * percentage written.
 */
#include "tools_files/pdf/window/file_run.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(PdfProgressText, SaysThePageInHandThenTheWriting)
{
    struct Case {
        int page, pages, percent;
        const char* text;
    };
    // Page is zero-based, so 59 shows as 60, and 60 stays 60, not 61. Percent -1 keeps the page
    // text; 0 already replaces it, even after the last page.
    for (const Case& c : std::vector<Case>{{0, 0, -1, ""},
                                           {0, 60, -1, "صفحة 1 من 60"},
                                           {59, 60, -1, "صفحة 60 من 60"},
                                           {60, 60, -1, "صفحة 60 من 60"},
                                           {60, 60, 0, "بنكتب الملف الجديد: 0%"},
                                           {0, 0, 40, "بنكتب الملف الجديد: 40%"}}) {
        tools_files::PdfProgress progress;
        progress.page = c.page;
        progress.pages = c.pages;
        progress.written_percent = c.percent;
        EXPECT_EQ(tools_files::progress_text(progress), c.text) << c.page << " " << c.pages << " " << c.percent;
    }
}

}  // namespace
