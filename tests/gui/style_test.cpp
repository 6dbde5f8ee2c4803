/*
 * Checks the theme against a live Tk interpreter: ttk style maps and settings, option database
 * colours, and requests for a dark title bar. The fixture supplies the root with the theme already
 * applied, so the tests mostly ask Tcl what it holds and compare the answer as text. Title-bar
 * tests read the shared list behind title_bar_calls(), which already holds the root's own request
 * when a test body starts; a test therefore either counts that entry or clears the list first. The
 * last test puts the native function in place of the recorder and reads the result from the X
 * server.
 */
#include "theme/style.hpp"

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "gui/x11_probe.hpp"
#include "theme/palette.hpp"

namespace {

using namespace std::chrono_literals;
using test::title_bar_calls;

class StyleTest : public test::TkTest {};

// A state map as ttk gives it back: each state with its colour, in order.
std::string states(std::initializer_list<std::pair<const char*, std::string_view>> pairs)
{
    std::string map;
    // Only the first pair finds the map empty, so no space leads the text: {"focus", "#111111"},
    // {"active", "#222222"} gives "focus #111111 active #222222".
    for (const auto& [state, colour] : pairs)
        map += std::string(map.empty() ? "" : " ") + state + " " + std::string(colour);
    return map;
}

// ttk takes the first entry that matches, so order decides the look: a button held down under the
// pointer is both pressed and active, and gets LINE only because "pressed" comes before "active".
TEST_F(StyleTest, StateMapsKeepTheirOrder)
{
    using namespace theme;
    struct Case {
        const char* style;
        const char* option;
        std::string map;
    };
    // The shades that are no colour of the palette are the style's own.
    const Case cases[] = {
        {".", "-foreground", states({{"disabled", "#6B7080"}})},
        {"TButton", "-background", states({{"disabled", PANEL}, {"pressed", LINE}, {"active", "#2F3441"}})},
        {"Accent.TButton", "-background", states({{"disabled", "#5C5326"}, {"pressed", "#E6BC1F"}, {"active", ACCENT_HOVER}})},
        {"Accent.TButton", "-foreground", states({{"disabled", "#A39878"}})},
        {"Ghost.TButton", "-foreground", states({{"active", ACCENT}})},
        {"Ghost.TButton", "-background", states({{"active", SIDE}})},
        {"TCombobox", "-fieldbackground", states({{"readonly", PANEL}, {"disabled", BG}})},
        {"TEntry", "-bordercolor", states({{"focus", ACCENT}})},
        {"TCheckbutton", "-indicatorbackground", states({{"selected", ACCENT}, {"pressed", PANEL2}})},
        {"TRadiobutton", "-indicatorbackground", states({{"selected", ACCENT}, {"pressed", PANEL2}})},
        {"Treeview", "-foreground", states({{"selected", ON_ACCENT}})},
        {"TNotebook.Tab", "-lightcolor", states({{"selected", PANEL2}})},
        {"Horizontal.TScrollbar", "-background", states({{"active", LINE}})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("ttk::style map ") + c.style + " " + c.option), c.map) << c.style;
}

TEST_F(StyleTest, StylesHoldTheirSettings)
{
    struct Case {
        const char* style;
        const char* option;
        std::string value;
    };
    // The braces are Tcl list quoting: they keep a family name with a space as one element ahead
    // of the size.
    const Case cases[] = {
        {"Title.TLabel", "-font", std::string("{").append(theme::FONT_BOLD).append("} 17")},
        {".", "-font", std::string("{").append(theme::FONT).append("} 10")},
        {"Treeview", "-rowheight", "30"},
        {"Nav.Treeview", "-rowheight", "34"},
        {"TButton", "-padding", "14 7"},
        {"TNotebook", "-tabmargins", "2 4 2 0"},
        {"Vertical.TProgressbar", "-background", std::string(theme::ACCENT)},
        {"Horizontal.TScale", "-troughcolor", std::string(theme::PANEL2)},
    };
    // Unlike a query of the style's own configuration, lookup falls back to parent styles, so it
    // gives the value a widget would really use.
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("ttk::style lookup ") + c.style + " " + c.option), c.value) << c.style;
    EXPECT_EQ(eval("ttk::style theme use"), "clam");
    EXPECT_EQ(eval("ttk::style layout Nav.Treeview"), "Treeview.treearea -sticky nswe");
    // The option database colours menus and the popup list of every combobox.
    tk::Menu& menu = root->add<tk::Menu>();
    // Tk reads the option database while a widget is being created, so both widgets are made after
    // the theme is in.
    EXPECT_EQ(option(menu, "-background"), theme::PANEL);
    EXPECT_EQ(option(menu, "-activeforeground"), theme::ON_ACCENT);
    tk::ttk::Combobox& box = root->add<tk::ttk::Combobox>();
    // PopdownWindow creates the popup if needed and returns its path; its list, .f.l, is a classic
    // listbox that ttk styles don't reach.
    const std::string popdown = eval("ttk::combobox::PopdownWindow " + box.path());
    EXPECT_EQ(eval(popdown + ".f.l cget -background"), theme::PANEL);
    EXPECT_EQ(eval(popdown + ".f.l cget -selectbackground"), theme::ACCENT);
    EXPECT_EQ(option(*root, "-bg"), theme::BG);
}

TEST_F(StyleTest, StylingTwiceGivesTheSameLook)
{
    const std::string script =
        "set out {}; foreach s {. TButton Accent.TButton TEntry Treeview Treeview.Heading TNotebook.Tab} "
        "{ lappend out [ttk::style configure $s] [ttk::style map $s] }; set out";
    const std::string once = eval(script);
    // The fixture has already styled this root, so this is the second pass.
    theme::style(*root);
    EXPECT_EQ(eval(script), once);
}

TEST_F(StyleTest, RootTitleBarIsDarkenedWithoutRedraw)
{
    ASSERT_EQ(title_bar_calls().size(), 1u);
    EXPECT_EQ(title_bar_calls()[0].caption, theme::colorref(theme::SIDE));
    // Red lands in the low byte: 12, A4, EF becomes 0xEFA412. The mixed case shows that both kinds
    // of hex digit are read.
    EXPECT_EQ(theme::colorref("#12A4eF"), 0xEFA412u) << "Windows' order: blue, green, red";
    EXPECT_FALSE(title_bar_calls()[0].redraw);
}

TEST_F(StyleTest, ToplevelTitleBarIsDarkenedOnceWhenFirstShown)
{
    title_bar_calls().clear();
    tk::Toplevel& window = root->add<tk::Toplevel>();
    // The times the window itself is mapped (its children's maps come to its bindings too).
    eval("set ::maps 0; bind " + window.path() + " <Map> {+if {{%W} eq {" + window.path() + "}} {incr ::maps}}");
    window.add<tk::Label>({{"-text", "x"}}).pack();
    ASSERT_TRUE(pump_until([] { return !title_bar_calls().empty(); }, 2s)) << "darkened when first shown";
    ASSERT_EQ(title_bar_calls().size(), 1u);
    EXPECT_TRUE(title_bar_calls()[0].redraw);
    EXPECT_EQ(title_bar_calls()[0].window, window.native_window().id);

    eval("wm withdraw " + window.path());
    root->update();
    eval("wm deiconify " + window.path());
    // Without a confirmed second map, the unchanged count below would prove nothing.
    ASSERT_TRUE(pump_until([&] { return eval("set ::maps") == "2"; }, 2s)) << "shown again";
    window.add<tk::Label>({{"-text", "y"}}).pack();
    root->update();
    EXPECT_EQ(title_bar_calls().size(), 1u);
}

TEST_F(StyleTest, DestroyedWindowGetsNoTitleBarCall)
{
    tk::Toplevel& window = root->add<tk::Toplevel>();
    // Two calls: the root's, then this window's.
    ASSERT_TRUE(pump_until([] { return title_bar_calls().size() == 2; }, 2s)) << "the window is shown, darkened";
    title_bar_calls().clear();
    window.destroy();
    theme::dark_titlebar(window, true);  // the object lives until the next idle moment
    EXPECT_TRUE(title_bar_calls().empty());
}

// The real X11 implementation: the dark variant lands on the frame the window manager gets.
TEST_F(StyleTest, X11FrameCarriesTheDarkVariant)
{
    // Until this swap, requests end in the recorder and never reach the X server.
    platform::replace_dark_caption(platform::native_dark_caption);
    theme::dark_titlebar(*root, true);
    const tk::NativeWindow native = root->native_window();
    // Tk puts a toplevel inside a wrapper window, and that parent is what the window manager
    // handles, so the property is looked for there.
    const std::uintptr_t frame = test::x11_parent(native.display, native.id);
    ASSERT_NE(frame, 0u);
    std::string type;
    EXPECT_EQ(test::x11_property(native.display, frame, "_GTK_THEME_VARIANT", type), "dark");
    EXPECT_EQ(type, "UTF8_STRING");
}

}  // namespace
