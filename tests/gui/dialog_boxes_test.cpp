// The program's own message box: read back as it is shown, answered by keys and buttons.

#include "common/window/dialog_boxes.hpp"

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "common/window/window_setup.hpp"
#include "gui/tk_fixture.hpp"
#include "platform/window/bidi.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"

namespace {

using namespace std::chrono_literals;

const std::string LONG_MESSAGE =
    "النسخ التلقائي اتسجّل، بس معرفتش أحفظه في القايمة عشان الديسك مليان خالص ومفيهوش مكان. "
    "اسم المهمة لو حبيت تشيلها بإيدك: QuillnestBackup_1";

// Every widget under `w` made by `kind`, in the order they were made.
void widgets_of(tk::Widget& w, std::string_view kind, std::vector<tk::Widget*>& found)
{
    for (const auto& child : w.children()) {
        if (child->tk_command() == kind)
            found.push_back(child.get());
        widgets_of(*child, kind, found);
    }
}

class DialogBoxesTest : public test::TkTest {
protected:
    DialogBoxesTest()
    {
        eval("wm geometry . 700x500+0+0");
        EXPECT_TRUE(pump_until([&] { return eval("winfo ismapped .") == "1" && eval("winfo width .") == "700"; }, 5s))
            << "the window shows";
    }

    // Shows the program's box with `options` (through tk::message_box when `as_windows_do`);
    // `while_shown` runs once the box is on screen with the keys.
    std::string show(tk::Options options, std::function<void(tk::Widget& box)> while_shown, bool as_windows_do = false)
    {
        const int shown = ++shows_;
        // Runs inside the box's own wait for an answer.
        root->after(0, [this, while_shown] {
            std::vector<tk::Widget*> boxes;
            const bool shown_with_keys = pump_until(
                [&] {
                    boxes.clear();
                    widgets_of(*root, "toplevel", boxes);
                    return !boxes.empty() && eval("winfo viewable " + boxes.front()->path()) == "1" &&
                           eval("focus").starts_with(boxes.front()->path() + ".");
                },
                3s);
            if (boxes.empty())
                eval("set ::tk::Priv(button) ok");  // Tk's own box came instead: it goes
            ASSERT_TRUE(shown_with_keys) << "the box shows with the keys";
            ASSERT_EQ(boxes.size(), 1u);
            while_shown(*boxes.front());
        });
        // A box that nothing answered goes after 5 s, so a failure cannot hang the tests.
        root->after(5000, [this, shown] {
            if (shown != shows_)
                return;
            std::vector<tk::Widget*> boxes;
            widgets_of(*root, "toplevel", boxes);
            for (tk::Widget* box : boxes)
                box->destroy();
        });
        return as_windows_do ? tk::message_box(*root, std::move(options)) : common::own_message_box(*root, options);
    }

    int shows_ = 0;

    static std::vector<tk::Widget*> all(tk::Widget& box, std::string_view kind)
    {
        std::vector<tk::Widget*> found;
        widgets_of(box, kind, found);
        return found;
    }
};

TEST_F(DialogBoxesTest, WrapsInLogicalOrderAndAnswersInArabic)
{
    std::vector<std::string> rows, captions, images;
    std::string grabbed, title, focused;
    const std::string answer = show(
        {{"-type", "yesno"}, {"-icon", "question"}, {"-title", "تحديث جديد"}, {"-message", LONG_MESSAGE}},
        [&](tk::Widget& box) {
            for (tk::Widget* label : all(box, "ttk::label")) {
                if (const std::string image = label->cget("-image"); !image.empty())
                    images.push_back(image);
                else
                    rows = root->interp().split_list(root->interp().call({"split", label->cget("-text"), "\n"}));
            }
            for (tk::Widget* button : all(box, "ttk::button"))
                captions.push_back(button->cget("-text"));
            grabbed = eval("grab current");
            title = eval("wm title " + box.path());
            focused = eval("focus");
            EXPECT_TRUE(test::screenshot(root->interp(), box.path(), "message_box.png"));
            // The picture tool may take the focus for a moment; the box's own stays the one it set.
            eval("focus -force " + focused);
            eval("event generate " + focused + " <Return>");
        });
    EXPECT_EQ(answer, "yes") << "Enter answers with the default button";
    EXPECT_EQ(title, "تحديث جديد");
    EXPECT_EQ(images, std::vector<std::string>{"::tk::icons::question"});
    EXPECT_EQ(captions, (std::vector<std::string>{tk::shown_text("نعم"), tk::shown_text("لا")}));
    EXPECT_NE(grabbed, "") << "modal";

    // The rows of the message, top to bottom, are the sentence from its start to its end
    // (where the system's text engine orders the text, Tk breaks it into rows itself).
    if (!platform::toolkit_needs_display_order())
        return;
    ASSERT_GE(rows.size(), 3u);
    std::string read;
    for (const std::string& row : rows)
        read.append(read.empty() ? "" : " ").append(tk::logical_text(row));
    EXPECT_EQ(read, LONG_MESSAGE);
    EXPECT_EQ(rows.front(), platform::display_order(tk::logical_text(rows.front())));
    EXPECT_TRUE(LONG_MESSAGE.starts_with(tk::logical_text(rows.front())));
}

TEST_F(DialogBoxesTest, KeysAndButtonsGiveTheAnswersOfTk)
{
    struct Case {
        const char* type;
        const char* action;  // a key sent to the box, or the caption of the button pressed
        const char* answer;
    };
    const Case cases[] = {
        {"ok", "<Return>", "ok"},      {"ok", "<Escape>", "ok"},     {"yesno", "<Escape>", "no"},
        {"yesno", "لا", "no"},         {"okcancel", "<Escape>", "cancel"}, {"yesnocancel", "<Escape>", "cancel"},
        {"okcancel", "<Return>", "ok"},
    };
    for (const Case& c : cases) {
        const std::string answer = show({{"-type", c.type}, {"-icon", "error"}, {"-title", "غلط"}, {"-message", "اختار الفولدرين"}},
                                        [&](tk::Widget& box) {
                                            if (c.action[0] == '<') {
                                                eval("event generate " + eval("focus") + " " + c.action);
                                                return;
                                            }
                                            for (tk::Widget* button : all(box, "ttk::button"))
                                                if (tk::logical_text(button->cget("-text")) == c.action)
                                                    button->call({"invoke"});
                                        });
        EXPECT_EQ(answer, c.answer) << c.type << " " << c.action;
    }
}

// Every window of the program is styled before it shows a box: from then on the boxes
// its code asks of the widget layer are the program's own.
TEST_F(DialogBoxesTest, AStyledWindowShowsTheProgramsOwnBox)
{
    common::apply_style(*root);
    std::vector<std::string> captions;
    const std::string answer = show({{"-type", "okcancel"}, {"-icon", "info"}, {"-title", "تمام"}, {"-message", "خلصت"}},
                                    [&](tk::Widget& box) {
                                        for (tk::Widget* button : all(box, "ttk::button"))
                                            captions.push_back(tk::logical_text(button->cget("-text")));
                                        eval("event generate " + eval("focus") + " <Escape>");
                                    },
                                    true);
    EXPECT_EQ(captions, (std::vector<std::string>{"موافق", "إلغاء الأمر"}));
    EXPECT_EQ(answer, "cancel");
}

}  // namespace
