// The page of the PDF compressor on a real display.

#include "tools_files/pdf/window/page_squeeze.hpp"

#include <algorithm>
#include <filesystem>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include "gui/pdf_page_fixture.hpp"
#include "platform/window/bidi.hpp"
#include "platform/text/utf8_path.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"

namespace {

using namespace std::chrono_literals;

class PageSqueezePageTest : public test::PdfPageTest {};

TEST_F(PageSqueezePageTest, CompressionFlowInTheWindow)
{
    tools_files::PageSqueeze page;
    page.build(*content);
    // Read before anything is chosen, so this is the level a new page starts with; readonly lets
    // the list be picked from but not typed into.
    EXPECT_EQ(page.level->get(), "ضغط متوسط (مناسب للواتساب)");
    EXPECT_EQ(page.level->cget("-state"), "readonly");

    const std::string src = dir / "صور الرحلة.pdf";
    test::make_image_pdf(src, test::ImageKind::RgbFlate, 2400, 1600);
    page.src->set(src);
    // Returns with the work still going, which lets the next two lines see the waiting state
    // before the event loop is pumped.
    page.run();
    EXPECT_EQ(page.btn->cget("-state"), "disabled") << "one run at a time";
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "جاري الضغط...");
    EXPECT_TRUE(pump_until([&] { return page.btn->cget("-state") == "normal"; }, 10s)) << "the run ends";
    const std::string result = page.out->get("1.0", "end-1c");
    // rfind with position 0 can match only at the start, so this is a prefix test. The sizes that
    // follow depend on the compression and are left out.
    EXPECT_EQ(result.rfind("خلصنا ✔\nقبل: ", 0), 0u) << result;
    EXPECT_NE(result.find(dir / "صور الرحلة - مضغوط.pdf"), std::string::npos);
    EXPECT_EQ(result.find("متوقّع إلكترونيًا"), std::string::npos) << "an unsigned file has kept nothing to lose";
    screenshot("compression_page.png");

    // Already as small as it gets: a bare PDF without a cross-reference table, which any
    // proper rewrite makes larger. The copy is deleted.
    const std::string tiny = dir / "tiny.pdf";
    test::write_file(tiny, "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\n"
                           "trailer<</Root 1 0 R>>\n%%EOF\n");
    page.src->set(tiny);
    page.run();
    EXPECT_TRUE(pump_until([&] { return page.btn->cget("-state") == "normal"; }, 5s)) << "the run ends";
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "الملف ده مضغوط أصلًا، مقدرناش نصغّره أكتر.");
    // The message alone would not show that the larger copy was removed, so its name is looked for
    // on the disk.
    EXPECT_FALSE(test::exists(dir / "tiny - مضغوط.pdf"));
}

// "Open with" on several PDFs starts a tool with each as an argument: all reach the row.
TEST_F(PageSqueezePageTest, ASignedFileIsSaidToLoseItsSignature)
{
    tools_files::PageSqueeze page;
    page.build(*content);
    const std::string src = dir / "عقد.pdf";
    test::make_signed_pdf(src);
    page.src->set(src);
    page.run();
    EXPECT_TRUE(pump_until([&] { return page.btn->cget("-state") == "normal"; }, 10s)) << "the run ends";
    const std::string result = page.out->get("1.0", "end-1c");
    EXPECT_EQ(result.rfind("خلصنا ✔\n", 0), 0u) << result;
    // The leading newline belongs to the check: the note must stand on a line of its own.
    const std::string note = "\nالملف ده متوقّع إلكترونيًا، والنسخة الجديدة مش هيبقى فيها التوقيع";
    // Compares the end of the result. Taking the smaller of the two sizes keeps the start of
    // substr from wrapping below zero: a result shorter than the note is compared whole, fails and
    // is printed, where a plain subtraction would make substr throw.
    EXPECT_EQ(result.substr(result.size() - std::min(result.size(), note.size())), note) << result;
}

TEST_F(PageSqueezePageTest, StartedWithSeveralFilesTakesThemAll)
{
    const std::string first = dir / "عقد.pdf", second = dir / "a b.pdf";
    test::write_file(first, "%PDF-1.4\n");
    test::write_file(second, "%PDF-1.4\n");
    tools_files::PageSqueeze squeeze;
    squeeze.build(*content);
    // Given in the opposite order to their names, so a row that sorted or regrouped the files
    // would be noticed.
    squeeze.open_files({second, first});
    EXPECT_EQ(squeeze.files->paths(), (std::vector<std::string>{second, first}));
}

TEST_F(PageSqueezePageTest, SeveralFilesAreCompressedInTurn)
{
    tools_files::PageSqueeze page;
    page.build(*content);
    const std::string photos = dir / "صور.pdf", tiny = dir / "tiny.pdf";
    test::make_image_pdf(photos, test::ImageKind::RgbFlate, 2400, 1600);
    test::write_file(tiny, "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\n"
                           "trailer<</Root 1 0 R>>\n%%EOF\n");
    // The last path does not exist. The row keeps it all the same and the run reports it, which
    // gives one line each for a file made smaller, one that cannot be and one that fails.
    page.files->choose({photos, tiny, dir / "gone.pdf"});
    EXPECT_EQ(page.src->get(), photos + "  + ملفين");
    run_to_end(*page.btn, [&] { page.run(); });
    const std::string text = page.out->get("1.0", "end-1c");
    // Tcl's split turns the text into a list with one element per line, and split_list takes that
    // apart without tripping over spaces in the names.
    const std::vector<std::string> lines = root->interp().split_list(root->interp().call({"split", text, "\n"}));
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0].rfind("صور.pdf: خلصنا ✔ قبل: ", 0), 0u) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("%) صور - مضغوط.pdf")) << lines[0];
    // The new file's name reads as one piece, dash, spaces and all: drawn so on X11, and
    // handed so to the system's text engine elsewhere.
    const std::string drawn = page.out->call({"get", "1.0", "1.end"});
    const std::string name = platform::isolated_path("صور - مضغوط.pdf");
    EXPECT_NE(drawn.find(platform::toolkit_needs_display_order()
                             ? platform::display_order(name, platform::Direction::left_to_right)
                             : name),
              std::string::npos)
        << drawn;
    EXPECT_EQ(lines[1], "tiny.pdf: الملف ده مضغوط أصلًا، مقدرناش نصغّره أكتر.");
    // Only the fixed beginning is compared; the reason after it is left open.
    EXPECT_EQ(lines[2].rfind("gone.pdf: حصل خطأ: ", 0), 0u) << lines[2];
    EXPECT_TRUE(test::exists(dir / "صور - مضغوط.pdf"));
    EXPECT_FALSE(test::exists(dir / "tiny - مضغوط.pdf"));
}

// A long run shows its file and page as it goes; a stop ends it there, keeping the file
// finished before and leaving nothing of the one in hand or after it.
TEST_F(PageSqueezePageTest, ALongCompressionShowsItsPageAndStops)
{
    tools_files::PageSqueeze page;
    page.build(*content);
    const std::string first = dir / "أول.pdf", big = dir / "كبير.pdf", last = dir / "آخر.pdf";
    test::make_image_pdf(first, test::ImageKind::RgbFlate, 1200, 800);
    // Sixty different pictures, so each page has its own to work on.
    const std::string alike = dir / "alike.pdf";
    test::make_image_pdf(alike, test::ImageKind::RgbFlate, 800, 600, 60, true);
    {
        // The block ends the life of `pdf` and with it the hold on its input. Writing has to
        // happen inside, because QPDF fetches stream data from the source file while it writes.
        QPDF pdf;
        pdf.processFile(alike.c_str());
        int n = 0;
        // Gives the picture of each page a different /Name, from /Im1 to /Im60, so the sixty
        // dictionaries are no longer equal although the pixels stay as they were.
        for (QPDFPageObjectHelper each : QPDFPageDocumentHelper(pdf).getAllPages())
            each.getObjectHandle().getKey("/Resources").getKey("/XObject").getKey("/Im1").getDict().replaceKey(
                "/Name", QPDFObjectHandle::newName("/Im" + std::to_string(++n)));
        QPDFWriter(pdf, big.c_str()).write();
    }
    std::filesystem::remove(platform::fs_path(alike));  // closed by now, as Windows needs
    test::make_image_pdf(last, test::ImageKind::RgbFlate, 1200, 800);
    // The order matters: a small file to be finished before the stop, the long one to be stopped
    // in, and one that must not be started.
    page.files->choose({first, big, last});
    EXPECT_EQ(page.stop_btn->cget("-state"), "disabled") << "nothing to stop yet";
    page.run();
    EXPECT_EQ(page.stop_btn->cget("-state"), "normal");
    // Declared outside the condition so the text that satisfied it can be checked afterwards,
    // without reading the box again once it has moved on.
    std::string shown;
    EXPECT_TRUE(pump_until(
        [&] {
            shown = page.out->get("1.0", "end-1c");
            // Waits for the second file and a page line together; by then the first file is behind
            // it and the stop falls in the middle of the long one.
            return shown.find("(ملف 2 من 3)\nصفحة ") != std::string::npos;
        },
        6s))
        << "the second file's pages show";
    EXPECT_NE(shown.find("جاري الضغط... كبير.pdf (ملف 2 من 3)\nصفحة "), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(" من 60")) << shown;
    screenshot("compression_progress.png");
    // The run is already going, so what is started here is the click on stop; the wait is for the
    // main button to come back.
    run_to_end(*page.btn, [&] { page.stop_btn->call({"invoke"}); });
    EXPECT_EQ(page.stop_btn->cget("-state"), "disabled");
    const std::string text = page.out->get("1.0", "end-1c");
    const std::vector<std::string> lines = root->interp().split_list(root->interp().call({"split", text, "\n"}));
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0].rfind("أول.pdf: خلصنا ✔", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "كبير.pdf: وقّفته قبل ما يخلص ✋ ومفيش ملف جديد اتكتب له.");
    // One line covers whatever was still to come, however many files that is, so the count of
    // three lines is not one per file.
    EXPECT_EQ(lines[2], "الملفات اللي بعده مااتعملتش.");
    std::vector<std::string> left;
    // Lists the whole folder and not just the expected names, so a half-written or temporary file
    // left by the stop would show up.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(platform::utf8_string(entry.path().filename()));
    // A directory is listed in no fixed order. Sorting goes by bytes, which puts "أول - مضغوط.pdf"
    // ahead of "أول.pdf", as a space comes before a dot.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"آخر.pdf", "أول - مضغوط.pdf", "أول.pdf", "كبير.pdf"}));
}

}  // namespace
