// The page of the PDF splitter on a real display.

#include "tools_files/pdf/window/page_cutter.hpp"

#include <filesystem>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <gtest/gtest.h>

#include "gui/pdf_page_fixture.hpp"
#include "platform/window/desktop.hpp"
#include "platform/text/utf8_path.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tk/dialogs.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"

namespace {

using namespace std::chrono_literals;

using test::widgets_of_kind;

// True when `file` opens with `password`.
bool opens_with(const std::string& file, const std::string& password)
{
    try {
        QPDF pdf;
        pdf.processFile(file.c_str(), password.c_str());
        return true;
    } catch (const QPDFExc&) {
        // A damaged file lands here just as a wrong password does, so a false result says
        // something about the password only beside a check that the right one opens the same file.
        return false;
    }
}

// Adds a watcher for password boxes. A timer that sets itself again looks for a toplevel while the
// test pumps the event loop, notes what the box says and types the next answer. The length of
// `said` doubles as the position in `answers_`, so the two must be reset together.
class PageCutterPageTest : public test::PdfPageTest {
protected:
    // Answers the password boxes as they come, one answer each: the letters typed before
    // Enter, or "<Escape>"; a box beyond them gets Escape, so no test waits on it. What
    // each box said is kept in `said`, its labels joined by " | ".
    void answer_password_boxes(std::vector<std::string> answers)
    {
        answers_ = std::move(answers);
        said.clear();
        // One chain of timers is enough, as look_for_box renews itself on both of its paths.
        // Starting another on a later call would have two watchers answering the same box.
        if (!looking_)
            look_for_box();
        looking_ = true;
    }

    void look_for_box()
    {
        // Only schedules the look and returns, so answers are set before the run that brings up
        // the box, and the callback fires while that run is being pumped.
        root->after(100, [this] {
            const std::vector<tk::Widget*> toplevels = widgets_of_kind(*root, "toplevel");
            // A toplevel exists before it is on the screen; until it is viewable, the watcher
            // tries again 100 ms later instead of typing into it.
            if (toplevels.empty() || eval("winfo viewable " + toplevels.back()->path()) != "1") {
                look_for_box();
                return;
            }
            tk::Widget& box = *toplevels.back();
            std::string text;
            for (tk::Widget* label : widgets_of_kind(box, "ttk::label"))
                text += (text.empty() ? "" : " | ") + tk::logical_text(label->cget("-text"));
            // Buttons follow the labels in brackets, so a box with one label and two buttons reads
            // "label | [first] | [second]".
            for (tk::Widget* button : widgets_of_kind(box, "ttk::button"))
                text += " | [" + tk::logical_text(button->cget("-text")) + "]";
            const std::vector<tk::Widget*> entries = widgets_of_kind(box, "ttk::entry");
            EXPECT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries.front()->cget("-show"), "•");
            EXPECT_EQ(eval("grab current"), box.path()) << "modal";
            // Recorded before the answer is picked, because the size below counts this box as
            // well.
            said.push_back(text);
            // The second box of a round is the one that follows a wrong password, so the picture
            // shows the extra line about it.
            if (said.size() == 2) {
                EXPECT_TRUE(test::screenshot(root->interp(), box.path(), "password_box.png"));
            }
            const std::string entry = entries.front()->path();
            // With the answers "nope" and "secret", the first box makes the size 1 and takes index
            // 0, the second takes index 1, and a third makes it 3, past the two answers, and gets
            // Escape.
            const std::string answer = said.size() <= answers_.size() ? answers_[said.size() - 1] : "<Escape>";
            if (answer == "<Escape>") {
                eval("event generate " + entry + " <Escape>");
            } else {
                // Tk sends generated key events to the window that has the focus, so the entry
                // must hold it before the letters arrive.
                eval("focus -force " + entry);
                // Each character is passed as a keysym name, which works for plain letters and
                // digits; punctuation has names of its own, such as "minus", and would need
                // translating.
                for (char letter : answer)
                    eval("event generate " + entry + " <KeyPress> -keysym " + std::string(1, letter));
                eval("event generate " + entry + " <Return>");
            }
            // Set again after the answer, which leaves 100 ms for the box to go; one still
            // viewable at the next look would be recorded as a new box.
            look_for_box();
        });
    }

    std::vector<std::string> said;

private:
    std::vector<std::string> answers_;
    // Stays true once set, since the chain of timers goes on for the rest of the test.
    bool looking_ = false;
};

TEST_F(PageCutterPageTest, SplitPageCountsPagesAndWritesTheList)
{
    tools_files::PageCutter page;
    page.build(*content);
    const std::string src = dir / "تقرير.pdf";
    test::make_pdf(src, {.pages = 7, .links = false, .shared_image = false, .user_password = ""});
    // The first six bytes of the path, as if typing had stopped there.
    page.src->set(src.substr(0, 6));
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "") << "a partial path shows nothing";
    page.src->set(src);
    // Read before the event loop runs again: an empty label shows that setting the path did not
    // wait for the count, which arrives during the pumping below.
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "") << "counted off the UI thread";
    EXPECT_TRUE(pump_until([&] { return !page.pages_lbl->cget("-text").empty(); }, 5s)) << "the count comes";
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "الملف فيه 7 صفحات");

    // The work runs in the background: the button waits, the window answers.
    const auto split = [&] { run_to_end(*page.btn, [&] { page.run(); }); };
    // Of 7 pages, "5-" takes 5, 6 and 7, and "1" adds one more, hence the 4 pages in the message.
    // In the file name the space is gone and the comma is the Arabic one.
    page.ranges->set("5-, 1");
    // Called directly and not through `split`, so the disabled button and the progress text can be
    // checked before the event loop lets the run finish.
    page.run();
    EXPECT_EQ(page.btn->cget("-state"), "disabled") << "one split at a time";
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "جاري التقسيم...");
    EXPECT_TRUE(pump_until([&] { return page.btn->cget("-state") == "normal"; }, 10s)) << "the split ends";
    const std::string output = dir / "تقرير - صفحات 5-،1.pdf";
    const std::string done = "خلصنا ✔ ملف فيه 4 صفحات:\n" + output;
    EXPECT_EQ(page.out->get("1.0", "end-1c"), done);
    EXPECT_TRUE(test::exists(output));

    // Page 9 is past the end of a 7-page file. The complaint goes to a message box, so the text of
    // the last good split must still be there.
    page.ranges->set("2, 9");
    split();
    EXPECT_EQ(boxes, std::vector<std::string>{"الصفحات لازم تكون من 1 لـ 7"});
    EXPECT_EQ(page.out->get("1.0", "end-1c"), done) << "a page-list error leaves the result as it was";

    // The page list still holds "2, 9", refused a moment ago; this mode succeeds all the same, so
    // the list plays no part in it.
    page.mode->set("each");
    split();
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ 7 ملفات في:\n" + (dir / "تقرير - صفحات"));
    screenshot("split_page.png");

    // A PDF header with nothing usable behind it. Unlike a bad page list, this failure is told in
    // the result box.
    test::write_file(dir / "broken.pdf", "%PDF-1.4 nothing");
    page.src->set(dir / "broken.pdf");
    split();
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "حصل خطأ: الملف بايظ أو مش PDF");
    page.src->set("");
    // No pumping is needed: with no file chosen the message comes before run returns. The earlier
    // page-list message is still in `boxes`, so the last one is compared.
    page.run();
    EXPECT_EQ(boxes.back(), "اختار ملف PDF");
}

TEST_F(PageCutterPageTest, ASignedFileIsSaidToLoseItsSignatureBeforeAndAfter)
{
    const std::string note = "الملف ده متوقّع إلكترونيًا، والنسخة الجديدة مش هيبقى فيها التوقيع";
    tools_files::PageCutter page;
    page.build(*content);
    const std::string src = dir / "عقد.pdf";
    test::make_signed_pdf(src);
    page.src->set(src);
    EXPECT_TRUE(pump_until([&] { return !page.pages_lbl->cget("-text").empty(); }, 5s)) << "the count comes";
    // The count and the note share the label, one line each, so the loss is announced before a
    // split is started.
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "الملف فيه 3 صفحات\n" + note);

    page.ranges->set("1");
    run_to_end(*page.btn, [&] { page.run(); });
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ ملف فيه صفحة واحدة:\n" + (dir / "عقد - صفحات 1.pdf") + "\n" + note);
    // The note must close the result in both modes, the single file above and the folder of
    // separate pages here.
    page.mode->set("each");
    run_to_end(*page.btn, [&] { page.run(); });
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ 3 ملفات في:\n" + (dir / "عقد - صفحات") + "\n" + note);
}

TEST_F(PageCutterPageTest, SeveralFilesAreSplitInTurnOneLineEach)
{
    // Both are static so the lambda can use them without a capture: one carries the answer in, the
    // other brings the chooser's options out.
    static std::string chosen;
    static tk::Options asked;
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

    // The Tcl list command quotes each path as needed, so the spaces in the first name do not
    // break it into several files.
    chosen = root->interp().call({"list", month, broken, two});
    std::vector<tk::Widget*> buttons = widgets_of_kind(*content, "ttk::button");
    buttons.front()->call({"invoke"});
    bool multiple = false;
    for (const tk::Option& o : asked)
        multiple = multiple || (o.name == "-multiple" && o.value.str() == "1");
    EXPECT_TRUE(multiple) << "the chooser takes several files";
    // The row shows the first path and how many more there are; that text is no path, so the real
    // ones are read from `files`.
    EXPECT_EQ(page.src->get(), month + "  + ملفين");
    EXPECT_EQ(page.files->paths(), (std::vector<std::string>{month, broken, two}));
    test::pump(*root, 500ms);  // a fixed wait, past the time a count takes: none may come
    EXPECT_EQ(page.pages_lbl->cget("-text"), "") << "no one count for several files";

    page.ranges->set("1-3");
    run_to_end(*page.btn, [&] { page.run(); });
    // With several files each line starts with the input's name and gives the output by name
    // alone. "1-3" fits the 7-page file but not the 2-page one, whose refusal becomes its own line
    // here instead of a message box.
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "تقرير الشهر.pdf: خلصنا ✔ ملف فيه 3 صفحات: تقرير الشهر - صفحات 1-3.pdf\n"
                                              "broken.pdf: حصل خطأ: الملف بايظ أو مش PDF\n"
                                              "short.pdf: الصفحات لازم تكون من 1 لـ 2");
    EXPECT_TRUE(boxes.empty()) << "a file that fails stops nothing and asks nothing";
    EXPECT_TRUE(test::exists(dir / "تقرير الشهر - صفحات 1-3.pdf"));
    EXPECT_FALSE(test::exists(dir / "short - صفحات 1-3.pdf"));
    screenshot("split_several.png");

    // One file, chosen or typed, spaces and all, is the common case as it always was.
    chosen = root->interp().call({"list", month});
    // Even a list of one comes back quoted when the path has a space, so the row must unpack it;
    // otherwise braces would show up in the path.
    buttons.front()->call({"invoke"});
    EXPECT_EQ(page.src->get(), month);
    // Cleared first, so that the next write changes the text and goes through the path a typed
    // name takes. The spaces in it must not split it into several files.
    page.src->set("");
    page.src->set(month);
    EXPECT_EQ(page.files->paths(), std::vector<std::string>{month});
    EXPECT_TRUE(pump_until([&] { return !page.pages_lbl->cget("-text").empty(); }, 5s)) << "the count comes";
    EXPECT_EQ(tk::logical_text(page.pages_lbl->cget("-text")), "الملف فيه 7 صفحات");
    // The ranges are still "1-3". A single file gets the full output path on its own line, not the
    // short form used for several.
    run_to_end(*page.btn, [&] { page.run(); });
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ ملف فيه 3 صفحات:\n" + (dir / "تقرير الشهر - صفحات 1-3.pdf"));
    chosen = "";
    buttons.front()->call({"invoke"});
    EXPECT_EQ(page.src->get(), month) << "a cancelled chooser changes nothing";
    tk::replace_file_dialog(previous);
}

// "Open with" on several PDFs starts a tool with each as an argument: all reach the row.
TEST_F(PageCutterPageTest, StartedWithSeveralFilesTakesThemAll)
{
    // Two bare headers are enough, as taking the files into the row needs them to exist, not to be
    // readable PDFs; the third is never created.
    const std::string first = dir / "عقد.pdf", second = dir / "a b.pdf", gone = dir / "gone.pdf";
    test::write_file(first, "%PDF-1.4\n");
    test::write_file(second, "%PDF-1.4\n");
    tools_files::PageCutter cutter;
    cutter.build(*content);
    cutter.open_files({first, second, gone});
    EXPECT_EQ(cutter.files->paths(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(cutter.out->get("1.0", "end-1c"), "ده مش ملف موجود: " + gone) << "none left out without a word";
}

TEST_F(PageCutterPageTest, ALockedFileAsksForItsPasswordAndStaysLocked)
{
    tools_files::PageCutter page;
    page.build(*content);
    const std::string locked = dir / "سري.pdf";
    test::make_pdf(locked, {.pages = 3, .links = false, .shared_image = false, .user_password = "secret", .owner_protected = true});
    page.src->set(locked);
    page.ranges->set("2-3");
    const std::string output = dir / "سري - صفحات 2-3.pdf";

    answer_password_boxes({"nope", "secret"});
    run_to_end(*page.btn, [&] { page.run(); });
    const std::string question = "الملف ده محمي بباسورد:\nسري.pdf\nاكتب الباسورد عشان نفتحه. | [موافق] | [إلغاء]";
    // The same question comes back after "nope", with a line in front saying that the password was
    // wrong.
    EXPECT_EQ(said, (std::vector<std::string>{question, "الباسورد ده غلط، جرّب تاني. | " + question}));
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "خلصنا ✔ ملف فيه صفحتين:\n" + output);
    // Both checks are needed: the first alone would also pass for a damaged output, and the second
    // alone for one that opens without a password.
    EXPECT_FALSE(opens_with(output, "")) << "the pages stay locked";
    EXPECT_TRUE(opens_with(output, "secret"));
    // Looks through the global Tcl variables for the password anywhere in their values, skipping
    // arrays, whose value cannot be read as a whole. Running inside apply keeps the loop's own
    // variables local, so they are not among those searched.
    EXPECT_EQ(root->interp().eval("apply {{} {set found {}; foreach v [info globals] {"
                                  "if {![array exists ::$v] && [info exists ::$v] && [string first secret [set ::$v]] >= 0}"
                                  " {lappend found $v}}; return $found}}"),
              "")
        << "no Tcl variable holds the password";

    // The output of the first run has to go, or the check that nothing was written would find it.
    std::filesystem::remove(platform::fs_path(output));
    answer_password_boxes({"<Escape>"});
    run_to_end(*page.btn, [&] { page.run(); });
    // Being asked again for a file unlocked a moment ago shows that the password is not carried
    // from one run to the next.
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "اتلغى: الملف محتاج باسورد");
    EXPECT_FALSE(test::exists(output)) << "nothing written without the password";

    // Files chosen together and locked alike ask once.
    const std::string other = dir / "سري كمان.pdf";
    test::make_pdf(other, {.pages = 3, .links = false, .shared_image = false, .user_password = "secret"});
    page.files->choose({locked, other});
    // One answer for two files: a second question would get Escape, make the size 2 and leave the
    // second file unsplit.
    answer_password_boxes({"secret"});
    run_to_end(*page.btn, [&] { page.run(); });
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(page.out->get("1.0", "end-1c"), "سري.pdf: خلصنا ✔ ملف فيه صفحتين: سري - صفحات 2-3.pdf\n"
                                              "سري كمان.pdf: خلصنا ✔ ملف فيه صفحتين: سري كمان - صفحات 2-3.pdf");
    // The second file was never asked about, yet its pages are locked with the password given for
    // the first.
    EXPECT_TRUE(opens_with(dir / "سري كمان - صفحات 2-3.pdf", "secret"));
    EXPECT_FALSE(opens_with(dir / "سري كمان - صفحات 2-3.pdf", ""));
}

}  // namespace
