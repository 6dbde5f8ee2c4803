// The two PDF tools' pages on a real display.

#include <algorithm>
#include <filesystem>
#include <functional>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "platform/bidi.hpp"
#include "platform/desktop.hpp"
#include "platform/utf8_path.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tk/dialogs.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"
#include "tools_files/pdf/file_run.hpp"
#include "tools_files/pdf/page_cutter.hpp"
#include "tools_files/pdf/page_squeeze.hpp"

namespace {

using namespace std::chrono_literals;

using test::widgets_of_kind;

// True when `file` opens with `password`.
bool opens_with(const std::string& file, const std::string& password)
{
    // Any QPDFExc counts as a no, so a damaged file gives false just as a wrong password does. A
    // false result therefore proves a lock only beside a second call that returns true for the
    // right password.
    try {
        QPDF pdf;
        pdf.processFile(file.c_str(), password.c_str());
        return true;
    } catch (const QPDFExc&) {
        return false;
    }
}

// Shared ground for the page tests: a temporary folder, a wait for background work, and a watcher
// that types into password boxes while the page under test is blocked on them. Message boxes are
// not handled here; the tests read them from `boxes`, which comes from the base class.
class PdfPage : public test::PageTest {
protected:

    void screenshot(const std::string& name)
    {
        // Pending redraws need a turn of the event loop before the screen is grabbed, or the
        // picture would show an earlier state.
        test::pump(*root, 200ms);
        std::filesystem::create_directories(ARTIFACTS_DIR);
        // `import` is ImageMagick's screen grabber. Where it is not installed the picture is
        // skipped and the test goes on; where it is, a failed grab fails the test.
        if (std::system("command -v import >/dev/null") == 0) {
            const std::string shot = "import -display " + std::string(std::getenv("DISPLAY")) +
                                     " -window root -crop 1000x760+0+0 " + std::string(ARTIFACTS_DIR) + "/" + name;
            EXPECT_EQ(std::system(shot.c_str()), 0);
        }
    }

    // Runs the page's button and waits until it works again.
    void run_to_end(tk::ttk::Button& button, const std::function<void()>& run)
    {
        // `run` has to disable the button before it returns. If it did not, the loop below would
        // end at once and the caller would read the result box too early.
        run();
        // At most 200 turns of 100 ms, about 20 seconds of waiting. A run that never ends then
        // fails the check below instead of hanging the suite.
        for (int i = 0; i < 200 && button.cget("-state") == "disabled"; ++i)
            test::pump(*root, 100ms);
        EXPECT_EQ(button.cget("-state"), "normal");
    }

    // Answers the password boxes as they come, one answer each: the letters typed before
    // Enter, or "<Escape>"; a box beyond them gets Escape, so no test waits on it. What
    // each box said is kept in `said`, its labels joined by " | ".
    void answer_password_boxes(std::vector<std::string> answers)
    {
        // `said` is emptied along with the new answers because its size picks the answer: the
        // first box after this call takes answers[0] again.
        answers_ = std::move(answers);
        said.clear();
        // The watcher re-arms itself without end, so it is started once per test. A second chain
        // would look at the same box and answer it twice.
        if (!looking_)
            look_for_box();
        looking_ = true;
    }

    void look_for_box()
    {
        // A timer callback still fires while a modal box runs its own event loop, which is how the
        // box gets answered although run() has not returned. Both ways out of the callback call
        // look_for_box again, so the next box is caught too.
        root->after(100, [this] {
            const std::vector<tk::Widget*> toplevels = widgets_of_kind(*root, "toplevel");
            // A box that exists but is not yet on the screen is left for the next look, 100 ms
            // later, since the grab and the focus checked below depend on it being shown.
            if (toplevels.empty() || eval("winfo viewable " + toplevels.back()->path()) != "1") {
                look_for_box();
                return;
            }
            tk::Widget& box = *toplevels.back();
            std::string text;
            // Labels and buttons are turned back to logical order first, so the expected strings
            // in the tests can be written as a person reads them. Buttons follow the labels in
            // square brackets.
            for (tk::Widget* label : widgets_of_kind(box, "ttk::label"))
                text += (text.empty() ? "" : " | ") + tk::logical_text(label->cget("-text"));
            for (tk::Widget* button : widgets_of_kind(box, "ttk::button"))
                text += " | [" + tk::logical_text(button->cget("-text")) + "]";
            const std::vector<tk::Widget*> entries = widgets_of_kind(box, "ttk::entry");
            EXPECT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries.front()->cget("-show"), "•");
            EXPECT_EQ(eval("grab current"), box.path()) << "modal";
            said.push_back(text);
            // The second box of a round is the one worth a picture: it carries the extra line
            // about the wrong password.
            if (said.size() == 2) {
                EXPECT_TRUE(test::screenshot(root->interp(), box.path(), "password_box.png"));
            }
            const std::string entry = entries.front()->path();
            // This box is already in `said`, hence the minus one: box 1 reads answers_[0]. With a
            // single answer, box 2 fails the test 2 <= 1 and gets Escape.
            const std::string answer = said.size() <= answers_.size() ? answers_[said.size() - 1] : "<Escape>";
            if (answer == "<Escape>") {
                eval("event generate " + entry + " <Escape>");
            } else {
                // Tk hands generated key events to the window that has the focus, so the entry
                // must own it before the letters are sent.
                eval("focus -force " + entry);
                // Each character is passed as a keysym name, which works for plain letters and
                // digits. Punctuation has longer keysym names and could not be typed this way.
                for (char letter : answer)
                    eval("event generate " + entry + " <KeyPress> -keysym " + std::string(1, letter));
                eval("event generate " + entry + " <Return>");
            }
            look_for_box();
        });
    }

    test::TempDir dir;
    std::vector<std::string> said;
    // The address names a socket that does not exist, so a notification sent at the end of a run
    // cannot reach a real desktop session.
    test::ScopedEnv no_bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};

private:
    std::vector<std::string> answers_;
    // Set by the first call to answer_password_boxes and not cleared again, because the watcher
    // lasts as long as the test.
    bool looking_ = false;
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
    // No event loop has run since the path was set, so a number here would mean the page counted
    // before returning. The loop below then gives the count up to 5 seconds to arrive.
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "") << "counted off the UI thread";
    for (int i = 0; i < 50 && page.pages_lbl->cget("-text").empty(); ++i)
        test::pump(*root, 100ms);
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "الملف فيه 7 صفحات");

    // The work runs in the background: the button waits, the window answers.
    const auto split = [&] {
        page.run();
        for (int i = 0; i < 100 && page.btn->cget("-state") == "disabled"; ++i)
            test::pump(*root, 100ms);
        EXPECT_EQ(page.btn->cget("-state"), "normal");
    };
    // On 7 pages, "5-" means 5, 6 and 7, and page 1 follows: the 4 pages named in the result. In
    // the file name the comma becomes the Arabic one and the space after it goes.
    page.ranges->set("5-, 1");
    page.run();
    // Checked before the event loop turns again, so the disabled button and the waiting text must
    // both be set inside run() itself.
    EXPECT_EQ(page.btn->cget("-state"), "disabled") << "one split at a time";
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "جاري التقسيم...");
    for (int i = 0; i < 100 && page.btn->cget("-state") == "disabled"; ++i)
        test::pump(*root, 100ms);
    const std::string output = dir / "تقرير - صفحات 5-،1.pdf";
    const std::string done = "خلصنا ✔ ملف فيه 4 صفحات:\n" + output;
    EXPECT_EQ(page.out->get("1.0", "end-1c"), done);
    EXPECT_TRUE(test::exists(output));

    // Page 9 is past the last of 7. The complaint goes to a message box, and the result box keeps
    // the text of the split before.
    page.ranges->set("2, 9");
    split();
    EXPECT_EQ(boxes, std::vector<std::string>{"الصفحات لازم تكون من 1 لـ 7"});
    EXPECT_EQ(page.out->get("1.0", "end-1c"), done) << "a page-list error leaves the result as it was";

    // The page list still holds the rejected "2, 9", yet this run succeeds: one file per page does
    // not read the list.
    page.mode->set("each");
    split();
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ 7 ملفات في:\n" + (dir / "تقرير - صفحات"));
    screenshot("split_page.png");

    // A PDF header with nothing behind it gets past the choice of file and fails in the work
    // itself, so the message lands in the result box and not in a message box.
    test::write_file(dir / "broken.pdf", "%PDF-1.4 nothing");
    page.src->set(dir / "broken.pdf");
    split();
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "حصل خطأ: الملف بايظ أو مش PDF");
    page.src->set("");
    // Called without the waiting helper: with no file the page refuses at once, and the box is
    // there as soon as run() returns.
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
    // A large picture stored without loss leaves the medium level plenty to gain, so this run must
    // end with a smaller copy.
    test::make_image_pdf(src, test::ImageKind::RgbFlate, 2400, 1600);
    page.src->set(src);
    page.run();
    EXPECT_EQ(page.btn->cget("-state"), "disabled") << "one run at a time";
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "جاري الضغط...");
    for (int i = 0; i < 100 && page.btn->cget("-state") == "disabled"; ++i)
        test::pump(*root, 100ms);
    EXPECT_EQ(page.btn->cget("-state"), "normal");
    const std::string result = page.out->get("1.0", "end-1c");
    // rfind with position 0 matches at the very start or not at all, so this is a "starts with"
    // test. The sizes after it depend on the encoder and are not pinned down.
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

TEST_F(PdfPage, SeveralFilesAreSplitInTurnOneLineEach)
{
    // Static, so that the replacement dialog below can reach them without capturing anything.
    // `chosen` is what the next chooser returns, `asked` the options it was opened with.
    static std::string chosen;
    static tk::Options asked;
    // The real chooser is put back on the last line of the test. An ASSERT in between would return
    // early and leave the fake one in place for the tests that follow.
    const tk::FileDialogFn previous = tk::replace_file_dialog([](tk::Widget&, const std::string&, const tk::Options& options) {
        asked = options;
        return chosen;
    });
    tools_files::PageCutter page;
    page.build(*content);
    const std::string month = dir / "تقرير الشهر.pdf", broken = dir / "broken.pdf", two = dir / "short.pdf";
    test::make_pdf(month, {.pages = 7, .links = false, .shared_image = false, .user_password = ""});
    test::write_file(broken, "%PDF-1.4 nothing");
    test::make_pdf(two, {.pages = 2, .links = false, .shared_image = false, .user_password = ""});

    // Tk's chooser returns several files as a Tcl list. Building it with `list` quotes the name
    // that has a space in it, which would otherwise fall apart into two names.
    chosen = root->interp().call({"list", month, broken, two});
    std::vector<tk::Widget*> buttons = widgets_of_kind(*content, "ttk::button");
    buttons.front()->call({"invoke"});
    bool multiple = false;
    for (const tk::Option& o : asked)
        multiple = multiple || (o.name == "-multiple" && o.value.str() == "1");
    EXPECT_TRUE(multiple) << "the chooser takes several files";
    // The field shows the first path and how many more there are, here two, while the real paths
    // stay in `files`. Its text is therefore no path to open when several files are chosen.
    EXPECT_EQ(page.src->get(), month + "  + ملفين");
    EXPECT_EQ(page.files->paths(), (std::vector<std::string>{month, broken, two}));
    // Half a second is left for a background count to show up, since an empty label right after
    // the choice would prove nothing.
    test::pump(*root, 500ms);
    EXPECT_EQ(page.pages_lbl->cget("-text"), "") << "no one count for several files";

    // One page list for three files gives three outcomes: 7 pages hold 1-3, the broken file cannot
    // be read, and page 3 is beyond the 2 pages of short.pdf. Each becomes a line in the order
    // chosen.
    page.ranges->set("1-3");
    run_to_end(*page.btn, [&] { page.run(); });
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "تقرير الشهر.pdf: خلصنا ✔ ملف فيه 3 صفحات: تقرير الشهر - صفحات 1-3.pdf\n"
                                              "broken.pdf: حصل خطأ: الملف بايظ أو مش PDF\n"
                                              "short.pdf: الصفحات لازم تكون من 1 لـ 2");
    EXPECT_TRUE(boxes.empty()) << "a file that fails stops nothing and asks nothing";
    EXPECT_TRUE(test::exists(dir / "تقرير الشهر - صفحات 1-3.pdf"));
    EXPECT_FALSE(test::exists(dir / "short - صفحات 1-3.pdf"));
    screenshot("split_several.png");

    // One file, chosen or typed, spaces and all, is the common case as it always was.
    chosen = root->interp().call({"list", month});
    buttons.front()->call({"invoke"});
    EXPECT_EQ(page.src->get(), month);
    // This time the path is written straight into the field and does not come from the chooser.
    // Its spaces must not cut it into several files.
    page.src->set("");
    page.src->set(month);
    EXPECT_EQ(page.files->paths(), std::vector<std::string>{month});
    for (int i = 0; i < 50 && page.pages_lbl->cget("-text").empty(); ++i)
        test::pump(*root, 100ms);
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "الملف فيه 7 صفحات");
    run_to_end(*page.btn, [&] { page.run(); });
    // A single file gets the longer report with the full path. The output has the name already
    // written by the run above, so repeating a split adds no number to the name.
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ ملف فيه 3 صفحات:\n" + (dir / "تقرير الشهر - صفحات 1-3.pdf"));
    // An empty string is what Tk's choosers return when they are cancelled.
    chosen = "";
    buttons.front()->call({"invoke"});
    EXPECT_EQ(page.src->get(), month) << "a cancelled chooser changes nothing";
    tk::replace_file_dialog(previous);
}

// "Open with" on several PDFs starts a tool with each as an argument: all reach the row.
TEST_F(PdfPage, StartedWithSeveralFilesTakesThemAll)
{
    const std::string first = dir / "عقد.pdf", second = dir / "a b.pdf", gone = dir / "gone.pdf";
    // A bare header is enough here: the test asks which paths are taken over, and nothing is split
    // or compressed.
    test::write_file(first, "%PDF-1.4\n");
    test::write_file(second, "%PDF-1.4\n");
    tools_files::PageCutter cutter;
    cutter.build(*content);
    // The file that does not exist is dropped and named in the result box; the other two are kept
    // in the order given.
    cutter.open_files({first, second, gone});
    EXPECT_EQ(cutter.files->paths(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(cutter.out->get("1.0", "end-1c"), "ده مش ملف موجود: " + gone) << "none left out without a word";
    tools_files::PageSqueeze squeeze;
    squeeze.build(*content);
    // The reverse order shows that the row keeps the order of the arguments and does not sort
    // them.
    squeeze.open_files({second, first});
    EXPECT_EQ(squeeze.files->paths(), (std::vector<std::string>{second, first}));
}

TEST_F(PdfPage, SeveralFilesAreCompressedInTurn)
{
    tools_files::PageSqueeze page;
    page.build(*content);
    const std::string photos = dir / "صور.pdf", tiny = dir / "tiny.pdf";
    test::make_image_pdf(photos, test::ImageKind::RgbFlate, 2400, 1600);
    test::write_file(tiny, "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>endobj\n"
                           "trailer<</Root 1 0 R>>\n%%EOF\n");
    // choose() takes the missing file without complaint, unlike open_files, so it fails during the
    // run and gets its own line in the result.
    page.files->choose({photos, tiny, dir / "gone.pdf"});
    EXPECT_EQ(page.src->get(), photos + "  + ملفين");
    run_to_end(*page.btn, [&] { page.run(); });
    const std::string text = page.out->get("1.0", "end-1c");
    // Tcl's split makes one element per line, empty ones included, so a newline left at the end of
    // the result would show up as a fourth line.
    const std::vector<std::string> lines = root->interp().split_list(root->interp().call({"split", text, "\n"}));
    // An ASSERT, since the lines are indexed below and a short result would be read past its end.
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0].rfind("صور.pdf: خلصنا ✔ قبل: ", 0), 0u) << lines[0];
    EXPECT_TRUE(lines[0].ends_with("%) صور - مضغوط.pdf")) << lines[0];
    // The new file's name reads as one piece, dash, spaces and all: drawn so on X11, and
    // handed so to the system's text engine elsewhere.
    const std::string drawn = page.out->call({"get", "1.0", "1.end"});
    // `drawn` is the text the widget really holds, fetched with a raw call, while page.out->get
    // gives it back in logical order. The name has to be looked for in the form the widget was
    // given.
    const std::string name = platform::isolated_path("صور - مضغوط.pdf");
    EXPECT_NE(drawn.find(platform::toolkit_needs_display_order()
                             ? platform::display_order(name, platform::Direction::left_to_right)
                             : name),
              std::string::npos)
        << drawn;
    EXPECT_EQ(lines[1], "tiny.pdf: الملف ده مضغوط أصلًا، مقدرناش نصغّره أكتر.");
    EXPECT_EQ(lines[2].rfind("gone.pdf: حصل خطأ: ", 0), 0u) << lines[2];
    EXPECT_TRUE(test::exists(dir / "صور - مضغوط.pdf"));
    EXPECT_FALSE(test::exists(dir / "tiny - مضغوط.pdf"));
}

// A long run shows its file and page as it goes; a stop ends it there, keeping the file
// finished before and leaving nothing of the one in hand or after it.
TEST_F(PdfPage, ALongCompressionShowsItsPageAndStops)
{
    tools_files::PageSqueeze page;
    page.build(*content);
    const std::string first = dir / "أول.pdf", big = dir / "كبير.pdf", last = dir / "آخر.pdf";
    test::make_image_pdf(first, test::ImageKind::RgbFlate, 1200, 800);
    // Sixty different pictures, so each page has its own to work on.
    const std::string alike = dir / "alike.pdf";
    test::make_image_pdf(alike, test::ImageKind::RgbFlate, 800, 600, 60, true);
    {
        QPDF pdf;
        pdf.processFile(alike.c_str());
        int n = 0;
        // A different /Name in each image's dictionary, /Im1 to /Im60, is what sets the pictures
        // apart; their pixels are untouched. Object handles refer to the document's own objects,
        // so the change reaches the file written below.
        for (QPDFPageObjectHelper each : QPDFPageDocumentHelper(pdf).getAllPages())
            each.getObjectHandle().getKey("/Resources").getKey("/XObject").getKey("/Im1").getDict().replaceKey(
                "/Name", QPDFObjectHandle::newName("/Im" + std::to_string(++n)));
        // qpdf fetches stream data from the source while it writes, so alike.pdf has to stay in
        // place until this is done. The end of the block then closes it.
        QPDFWriter(pdf, big.c_str()).write();
    }
    std::filesystem::remove(platform::fs_path(alike));  // closed by now, as Windows needs
    test::make_image_pdf(last, test::ImageKind::RgbFlate, 1200, 800);
    page.files->choose({first, big, last});
    EXPECT_EQ(page.stop_btn->cget("-state"), "disabled") << "nothing to stop yet";
    page.run();
    EXPECT_EQ(page.stop_btn->cget("-state"), "normal");
    std::string shown;
    // Short turns of 20 ms, up to 300 of them, catch the second file while it is still in work.
    // The stop below means nothing once that file is finished.
    for (int i = 0; i < 300 && shown.find("(ملف 2 من 3)\nصفحة ") == std::string::npos; ++i) {
        test::pump(*root, 20ms);
        shown = page.out->get("1.0", "end-1c");
    }
    EXPECT_NE(shown.find("جاري الضغط... كبير.pdf (ملف 2 من 3)\nصفحة "), std::string::npos) << shown;
    EXPECT_TRUE(shown.ends_with(" من 60")) << shown;
    screenshot("compression_progress.png");
    // The click on stop only asks for the end; the helper then waits until the background work has
    // noticed it and the run button is back.
    run_to_end(*page.btn, [&] { page.stop_btn->call({"invoke"}); });
    EXPECT_EQ(page.stop_btn->cget("-state"), "disabled");
    const std::string text = page.out->get("1.0", "end-1c");
    const std::vector<std::string> lines = root->interp().split_list(root->interp().call({"split", text, "\n"}));
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0].rfind("أول.pdf: خلصنا ✔", 0), 0u) << lines[0];
    // The file in hand gets a line of its own, and everything after it shares the last line,
    // however many files that is.
    EXPECT_EQ(lines[1], "كبير.pdf: وقّفته قبل ما يخلص ✋ ومفيش ملف جديد اتكتب له.");
    EXPECT_EQ(lines[2], "الملفات اللي بعده مااتعملتش.");
    std::vector<std::string> left;
    // Listing the whole folder also catches a partial or temporary file under any name, which a
    // check for the expected output would miss.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(platform::utf8_string(entry.path().filename()));
    // The listing comes in no set order. Sorted by bytes, آ comes before أ, and "أول - مضغوط.pdf"
    // before "أول.pdf" because a space is lower than a dot.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"آخر.pdf", "أول - مضغوط.pdf", "أول.pdf", "كبير.pdf"}));
}

// `page` counts finished pages, so the text shows the next one, held at the last: 59 of 60 gives
// page 60, and so does 60 of 60. A percentage of 0 or more means the writing has begun and takes
// over from the pages; -1 with no pages yet gives no text.
TEST(PdfProgressText, SaysThePageInHandThenTheWriting)
{
    struct Case {
        int page, pages, percent;
        const char* text;
    };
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

TEST_F(PdfPage, ALockedFileAsksForItsPasswordAndStaysLocked)
{
    tools_files::PageCutter page;
    page.build(*content);
    const std::string locked = dir / "سري.pdf";
    test::make_pdf(locked, {.pages = 3, .links = false, .shared_image = false, .user_password = "secret", .owner_protected = true});
    page.src->set(locked);
    page.ranges->set("2-3");
    const std::string output = dir / "سري - صفحات 2-3.pdf";

    // A wrong password first, so that the box comes back with its extra line, then the right one.
    answer_password_boxes({"nope", "secret"});
    run_to_end(*page.btn, [&] { page.run(); });
    const std::string question = "الملف ده محمي بباسورد:\nسري.pdf\nاكتب الباسورد عشان نفتحه. | [موافق] | [إلغاء]";
    EXPECT_EQ(said, (std::vector<std::string>{question, "الباسورد ده غلط، جرّب تاني. | " + question}));
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ ملف فيه صفحتين:\n" + output);
    EXPECT_FALSE(opens_with(output, "")) << "the pages stay locked";
    EXPECT_TRUE(opens_with(output, "secret"));
    // Lists each global Tcl variable whose value contains the password; an empty result means
    // none. Arrays and unset variables are skipped because reading them as plain values is an
    // error, and `apply` keeps the script's own variables out of the globals.
    EXPECT_EQ(root->interp().eval("apply {{} {set found {}; foreach v [info globals] {"
                                  "if {![array exists ::$v] && [info exists ::$v] && [string first secret [set ::$v]] >= 0}"
                                  " {lappend found $v}}; return $found}}"),
              "")
        << "no Tcl variable holds the password";

    // The earlier output is removed so that its absence later can be put down to the cancelled
    // run. That a box comes up again also shows the password is not kept from one run to the next.
    std::filesystem::remove(platform::fs_path(output));
    answer_password_boxes({"<Escape>"});
    run_to_end(*page.btn, [&] { page.run(); });
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "اتلغى: الملف محتاج باسورد");
    EXPECT_FALSE(test::exists(output)) << "nothing written without the password";

    // Files chosen together and locked alike ask once.
    const std::string other = dir / "سري كمان.pdf";
    test::make_pdf(other, {.pages = 3, .links = false, .shared_image = false, .user_password = "secret"});
    page.files->choose({locked, other});
    // One answer for two files: a second box would get Escape, raise the count to 2 and leave the
    // second file unsplit.
    answer_password_boxes({"secret"});
    run_to_end(*page.btn, [&] { page.run(); });
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "سري.pdf: خلصنا ✔ ملف فيه صفحتين: سري - صفحات 2-3.pdf\n"
                                              "سري كمان.pdf: خلصنا ✔ ملف فيه صفحتين: سري كمان - صفحات 2-3.pdf");
    EXPECT_TRUE(opens_with(dir / "سري كمان - صفحات 2-3.pdf", "secret"));
    EXPECT_FALSE(opens_with(dir / "سري كمان - صفحات 2-3.pdf", ""));
}

}  // namespace
