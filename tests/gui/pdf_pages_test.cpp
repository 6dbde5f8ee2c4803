// The two PDF tools' pages on a real display.

#include <filesystem>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "platform/desktop.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"
#include "tools_files/pdf/page_cutter.hpp"
#include "tools_files/pdf/page_squeeze.hpp"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> boxes;

std::string record_box(tk::Widget&, const tk::Options& options)
{
    for (const tk::Option& o : options)
        if (o.name == "-message")
            boxes.push_back(*o.value.text());
    return "ok";
}

class PdfPage : public test::TkTest {
protected:
    PdfPage()
    {
        boxes.clear();
        previous_ = tk::replace_message_box(record_box);
        eval("wm geometry . 1000x760+0+0");
        content = &root->add<tk::ttk::Frame>({{"-padding", 24}});
        content->pack({{"-fill", "both"}, {"-expand", 1}});
    }
    ~PdfPage() override { tk::replace_message_box(previous_); }

    void screenshot(const std::string& name)
    {
        test::pump(*root, 200ms);
        std::filesystem::create_directories(ARTIFACTS_DIR);
        if (std::system("command -v import >/dev/null") == 0) {
            const std::string shot = "import -display " + std::string(std::getenv("DISPLAY")) +
                                     " -window root -crop 1000x760+0+0 " + std::string(ARTIFACTS_DIR) + "/" + name;
            EXPECT_EQ(std::system(shot.c_str()), 0);
        }
    }

    test::TempDir dir;
    tk::ttk::Frame* content = nullptr;
    test::ScopedEnv no_bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};

private:
    tk::MessageBoxFn previous_;
};

TEST_F(PdfPage, SplitPageCountsPagesAndWritesTheList)
{
    tools_files::PageCutter page;
    page.build(*content);
    const std::string src = dir / "تقرير.pdf";
    test::make_pdf(src, {.pages = 7, .links = false, .shared_image = false, .user_password = ""});
    page.src->set(src.substr(0, 6));
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "") << "a partial path shows nothing";
    page.src->set(src);
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "") << "counted off the UI thread";
    for (int i = 0; i < 50 && page.pages_lbl->cget("-text").empty(); ++i)
        test::pump(*root, 100ms);
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "الملف فيه 7 صفحة");

    // The work runs in the background: the button waits, the window answers.
    const auto split = [&] {
        page.run();
        for (int i = 0; i < 100 && page.btn->cget("-state") == "disabled"; ++i)
            test::pump(*root, 100ms);
        EXPECT_EQ(page.btn->cget("-state"), "normal");
    };
    page.ranges->set("5-, 1");
    page.run();
    EXPECT_EQ(page.btn->cget("-state"), "disabled") << "one split at a time";
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "جاري التقسيم...");
    for (int i = 0; i < 100 && page.btn->cget("-state") == "disabled"; ++i)
        test::pump(*root, 100ms);
    const std::string output = dir / "تقرير - صفحات 5-،1.pdf";
    const std::string done = "خلصنا ✔ ملف فيه 4 صفحة:\n" + output;
    EXPECT_EQ(page.out->get("1.0", "end-1c"), done);
    EXPECT_TRUE(test::exists(output));

    page.ranges->set("2, 9");
    split();
    EXPECT_EQ(boxes, std::vector<std::string>{"الصفحات لازم تكون من 1 لـ 7"});
    EXPECT_EQ(page.out->get("1.0", "end-1c"), done) << "a page-list error leaves the result as it was";

    page.mode->set("each");
    split();
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ 7 ملف في:\n" + (dir / "تقرير - صفحات"));
    screenshot("split_page.png");

    test::write_file(dir / "broken.pdf", "%PDF-1.4 nothing");
    page.src->set(dir / "broken.pdf");
    split();
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "حصل خطأ: الملف بايظ أو مش PDF");
    page.src->set("");
    page.run();
    EXPECT_EQ(boxes.back(), "اختار ملف PDF");
}

TEST_F(PdfPage, CompressionFlowInTheWindow)
{
    tools_files::PageSqueeze page;
    page.build(*content);
    EXPECT_EQ(page.level->get(), "ضغط متوسط (مناسب للواتساب)");
    EXPECT_EQ(page.level->cget("-state"), "readonly");

    const std::string src = dir / "صور الرحلة.pdf";
    test::make_image_pdf(src, test::ImageKind::RgbFlate, 2400, 1600);
    page.src->set(src);
    page.run();
    EXPECT_EQ(page.btn->cget("-state"), "disabled") << "one run at a time";
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "جاري الضغط...");
    for (int i = 0; i < 100 && page.btn->cget("-state") == "disabled"; ++i)
        test::pump(*root, 100ms);
    EXPECT_EQ(page.btn->cget("-state"), "normal");
    const std::string result = page.out->get("1.0", "end-1c");
    EXPECT_EQ(result.rfind("خلصنا ✔\nقبل: ", 0), 0u) << result;
    EXPECT_NE(result.find(dir / "صور الرحلة - مضغوط.pdf"), std::string::npos);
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
    for (int i = 0; i < 50 && page.btn->cget("-state") == "disabled"; ++i)
        test::pump(*root, 100ms);
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "الملف ده مضغوط أصلًا، مقدرناش نصغّره أكتر.");
    EXPECT_FALSE(test::exists(dir / "tiny - مضغوط.pdf"));
}

}  // namespace
