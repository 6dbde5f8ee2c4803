// Editing Arabic in a field on X11, typed with xdotool on a desktop with a window manager:
// the field shows the joined, right-to-left form while it is edited, and the program reads
// the text as it was typed.

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/desktop_screen.hpp"
#include "gui/tk_fixture.hpp"
#include "gui/x11_probe.hpp"
#include "platform/window/bidi.hpp"
#include "support/files.hpp"
#include "tk/variable.hpp"

namespace {

using namespace std::chrono_literals;

const std::string WORDS = "سلام عليكم";  // "لا" is drawn as one lam-alef ligature

class ShownFieldTest : public ::testing::Test {
protected:
    ShownFieldTest()
    {
        // Otherwise xdotool lends a key to each letter only while it presses it, and Tk,
        // which reads the keyboard's map once, sees a key without a letter.
        test::x11_letter_keys(screen.name(), U"سلامب");
        theme::install();
        root = std::make_unique<tk::Root>();
        root->interp().eval("wm geometry . 500x80+300+300");
        var = std::make_unique<tk::StringVar>(*root);
        entry = &root->add<tk::ttk::Entry>({{"-textvariable", var->name()}, {"-justify", "right"}, {"-font", "{Noto Sans Arabic} 16"}});
        entry->pack({{"-fill", "x"}, {"-padx", 20}, {"-pady", 20}});
        EXPECT_TRUE(pump_until([&] { return eval("winfo viewable " + entry->path()) == "1"; }, 2s)) << "the field shows";
        eval("focus -force " + entry->path());
        EXPECT_TRUE(pump_until([&] { return eval("focus") == entry->path(); }, 2s)) << "the field has the keys";
    }
    ~ShownFieldTest() override
    {
        var.reset();
        root.reset();
    }

    bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        return test::pump_until(*root, condition, limit);
    }
    std::string eval(const std::string& script) { return root->interp().eval(script); }
    std::string shown() { return entry->call({"get"}); }
    /// What the clipboard holds, "" when nothing.
    std::string clipboard()
    {
        try {
            return eval("clipboard get");
        } catch (const tk::Error&) {
            return "";
        }
    }

    /// Presses `keys` (xdotool key names) one after another, as a person would. The keys
    /// reach the field in the order they are pressed: what they do is there once what a
    /// later key does is.
    void press(const std::string& keys)
    {
        if (!keys.empty()) {
            ASSERT_EQ(std::system(("xdotool key --delay 30 " + keys).c_str()), 0);
        }
    }
    void type(const std::string& text)
    {
        ASSERT_EQ(std::system(("xdotool type --delay 60 '" + text + "'").c_str()), 0);
    }
    /// Runs the event loop until the program reads `written` from the field; true once it does.
    bool reads(const std::string& written)
    {
        return pump_until([&] { return var->get() == written; }, 3s);
    }
    /// Sets the field's text, as the program does, and runs the event loop until it shows.
    bool holds(const std::string& written)
    {
        var->set(written);
        return pump_until([&] { return shown() == platform::display_order(written); }, 2s);
    }

    test::DesktopScreen screen{1024, 600};
    test::ScopedEnv display{"DISPLAY", screen.name().c_str()};
    std::unique_ptr<tk::Root> root;
    std::unique_ptr<tk::StringVar> var;
    tk::Widget* entry = nullptr;
};

// Whether the field has the focus or not, what the program writes shows at once in its
// display form.
TEST_F(ShownFieldTest, FieldShowsTheDisplayFormWhileItIsEdited)
{
    const auto focus_on = [&](const std::string& path) {
        eval("focus -force " + path);
        return pump_until([&] { return eval("focus") == path; }, 2s);
    };
    const std::string path = "/home/sara/الصور العائلية/رحلة الساحل";
    ASSERT_TRUE(focus_on("."));
    var->set(path);
    EXPECT_EQ(shown(), platform::display_order(path));
    EXPECT_TRUE(test::screenshot(root->interp(), entry->path(), "entry_arabic_path.png"));

    ASSERT_TRUE(focus_on(entry->path()));
    EXPECT_EQ(shown(), platform::display_order(path)) << "edited as shown";
    var->set(path + "/٢");
    EXPECT_EQ(shown(), platform::display_order(path + "/٢"));

    ASSERT_TRUE(focus_on("."));
    EXPECT_EQ(shown(), platform::display_order(path + "/٢"));
    EXPECT_EQ(var->get(), path + "/٢");

    // The program's own writes show at once in their display form.
    var->set("/media/usb/نسخة");
    EXPECT_EQ(shown(), platform::display_order("/media/usb/نسخة"));
}

// Typed Arabic is shown joined and right to left as it is typed, the cursor at its left end.
TEST_F(ShownFieldTest, TypedArabicShowsJoinedWhileTyped)
{
    type("سلام");
    EXPECT_TRUE(reads("سلام")) << var->get();
    EXPECT_EQ(shown(), platform::display_order("سلام"));
    EXPECT_EQ(eval(entry->path() + " index insert"), "0") << "after the last letter, at the left";
    EXPECT_TRUE(test::screenshot(root->interp(), entry->path(), "field_typing_arabic.png"));
}

// Arrows move as drawn, Home and End go to where the text begins and ends, Backspace and
// Delete take the letter before and after the cursor as written; a letter typed after the
// keys lands where the cursor was.
TEST_F(ShownFieldTest, KeysMoveAndDeleteWhereTheTextIsShown)
{
    struct Case {
        std::string text;
        const char* keys;
        const char* written;
    };
    const Case cases[] = {
        {WORDS, "End BackSpace", "سلام عليكب"},
        {WORDS, "Home Delete", "بلام عليكم"},
        {WORDS, "Home", "بسلام عليكم"},
        {WORDS, "End Right Right BackSpace", "سلام علبكم"},
        {WORDS, "Home Left", "سبلام عليكم"},
        // The lam-alef ligature is one letter drawn: one arrow passes both.
        {WORDS, "Home Left Left", "سلابم عليكم"},
        {WORDS, "Home Left Left Right BackSpace", "بلام عليكم"},
        {WORDS, "Home shift+Left shift+Left Delete", "بم عليكم"},
        {WORDS, "End shift+Right shift+Right", "سلام عليب"},
        {WORDS, "Home shift+End BackSpace", "ب"},
        // A left-to-right word at the end is drawn at the left: the text ends right of its
        // last letter, and Left walks into it letter by letter.
        {"صور abc", "End", "صور abcب"},
        {"صور abc", "End Left BackSpace", "صور aبc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(holds(c.text));
        press(c.keys);
        type("ب");
        EXPECT_TRUE(reads(c.written)) << var->get();
        EXPECT_EQ(shown(), platform::display_order(c.written));
    }
}

// The selection is drawn over the letters chosen; copy and cut give them as written, and
// paste puts the clipboard's text in at the cursor.
TEST_F(ShownFieldTest, SelectionCopyCutAndPasteTakeTheWrittenText)
{
    ASSERT_TRUE(holds(WORDS));
    press("Home shift+Left shift+Left");
    const size_t drawn = platform::shown_line(WORDS).logical_of.size();
    EXPECT_TRUE(pump_until(
        [&] {
            return eval(entry->path() + " selection present") == "1" &&
                   eval(entry->path() + " index sel.first") == std::to_string(drawn - 2);
        },
        3s))
        << "the rightmost two drawn";
    EXPECT_EQ(eval(entry->path() + " index sel.last"), std::to_string(drawn));
    press("ctrl+c");
    EXPECT_TRUE(pump_until([&] { return clipboard() == "سلا"; }, 3s)) << clipboard();
    press("ctrl+x");
    EXPECT_TRUE(reads("م عليكم")) << var->get();
    press("End ctrl+v");
    EXPECT_TRUE(reads("م عليكمسلا")) << var->get();
    EXPECT_EQ(shown(), platform::display_order("م عليكمسلا"));
    eval("clipboard clear");
}

// A click puts the cursor between the letters clicked between; a double click chooses the word.
TEST_F(ShownFieldTest, ClickPutsTheCursorWhereClicked)
{
    ASSERT_TRUE(holds(WORDS));
    // The left edge of the drawn "ع", first letter of the second word: after it as written.
    const platform::ShownLine line = platform::shown_line(WORDS);
    size_t ain = 0;
    while (line.logical_of.at(ain) != 5)
        ++ain;
    const auto bbox = root->interp().split_list(eval(entry->path() + " bbox " + std::to_string(ain)));
    const int x = std::stoi(eval("winfo rootx " + entry->path())) + std::stoi(bbox.at(0)) + 1;
    const int y = std::stoi(eval("winfo rooty " + entry->path())) + std::stoi(bbox.at(1)) + std::stoi(bbox.at(3)) / 2;
    ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1").c_str()), 0);
    type("ب");
    EXPECT_TRUE(reads("سلام عبليكم")) << var->get();

    // A double click chooses the word clicked, as written.
    ASSERT_EQ(std::system(("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click --repeat 2 --delay 80 1").c_str()), 0);
    press("ctrl+c");
    EXPECT_TRUE(pump_until([&] { return clipboard() == "عبليكم"; }, 3s)) << clipboard();
    eval("clipboard clear");
}

}  // namespace
