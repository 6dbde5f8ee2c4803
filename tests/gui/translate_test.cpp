/*
 * Checks how the theme layer rewrites colour options on their way to Tk and which defaults it adds
 * to new widgets. Some tests call _translate and _add_defaults directly and compare option lists;
 * others create or configure real widgets and read back what Tk holds, which also proves that the
 * installed hooks are reached. The fixture installs the theme before it makes the root, so widgets
 * made in a test pass through those hooks. The cases cover the separate colour maps, the kinds of
 * widget treated differently, windows that opt out, and repeated translation or installation.
 */
#include "theme/translate.hpp"

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "theme/colour_maps.hpp"
#include "theme/palette.hpp"
#include "tk/hooks.hpp"

namespace {

using namespace theme;

class TranslateTest : public test::TkTest {};

// A kind derived from the classic button: an ordinary widget for the colour layer.
class SwatchlessButton : public tk::Button {
public:
    using tk::Button::Button;
};

// The expected fields below are std::string, which a string_view does not convert to implicitly.
std::string s(std::string_view v)
{
    return std::string(v);
}

// Tk applies options from left to right and the last one wins, so defaults placed in front can
// never override what the caller gave.
TEST_F(TranslateTest, BareLabelGetsDefaultsInFrontOfItsText)
{
    tk::Options options{{"-text", "اهلا"}};
    _add_defaults(*root, "label", options);
    EXPECT_EQ(options, (tk::Options{{"-bg", BG}, {"-fg", TEXT}, {"-text", "اهلا"}}));

    tk::Label& label = root->add<tk::Label>({{"-text", "اهلا"}});
    EXPECT_EQ(option(label, "-bg"), BG);
    EXPECT_EQ(option(label, "-fg"), TEXT);
}

TEST_F(TranslateTest, ColoursAreLookedUpWithoutRegardToCase)
{
    const std::pair<const char*, std::string_view> cases[] = {
        {"#FFFFFF", BG}, {"White", BG}, {"white", BG}, {"SystemButtonFace", PANEL},
        {"#F6F7F9", PANEL},
    };
    for (const auto& [given, shown] : cases) {
        tk::Frame& frame = root->add<tk::Frame>({{"-bg", given}});
        EXPECT_EQ(option(frame, "-bg"), shown) << given;
    }
    // The leading space makes the lookup miss, so the value comes back as it was given, space
    // included.
    EXPECT_EQ(*_translate(*root, {{"-bg", " #ffffff"}})[0].value.text(), " #ffffff") << "no trimming";
}

// The option name picks the map, so one source colour can have several results: #111827 turns into
// #0B0C10 as -bg but into TEXT as -fg, and #e5e7eb stays as it is for -fg yet becomes PANEL2 for
// -troughcolor. Options without a map, such as -selectbackground, keep their value.
TEST_F(TranslateTest, EachMapServesOnlyItsOwnKeys)
{
    struct Case {
        const char* name;
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"-bg", "#111827", "#0B0C10"},
        {"-fg", "#111827", s(TEXT)},
        {"-fg", "#e5e7eb", "#e5e7eb"},
        {"-bg", "#1e3a8a", "#1e3a8a"},
        {"-fg", "#1e3a8a", s(ACCENT)},
        {"-fg", "#7c3aed", "#C4B5FD"},
        {"-insertbackground", "#000", s(TEXT)},
        {"-selectbackground", "#dbeafe", "#dbeafe"},
        {"-highlightcolor", "#ffffff", "#ffffff"},
        {"-troughcolor", "#e5e7eb", s(PANEL2)},
        {"-fill", "#374151", "#374151"},  // canvas items only
    };
    tk::Label& label = root->add<tk::Label>();
    for (const auto& c : cases) {
        tk::Options out = _translate(label, {{c.name, c.value}});
        EXPECT_EQ(*out[0].value.text(), c.expected) << c.name << " " << c.value;
    }
    // Only text values are looked up. The image is named like a mapped colour on purpose: its
    // type, not its spelling, must keep it unchanged.
    const tk::Options numbers{{"-bg", 7}, {"-width", 3.5}, {"-image", tk::ImageName{"white"}}};
    EXPECT_EQ(_translate(label, numbers), numbers);
}

// The exemption covers -bg and -activebackground of the classic button itself; its -fg is still
// translated. A derived class loses the exemption even though it adds nothing of its own.
TEST_F(TranslateTest, PlainClassicButtonKeepsItsBackgroundsDerivedKindsDoNot)
{
    tk::Button& plain = root->add<tk::Button>({{"-bg", "white"}, {"-fg", "black"}, {"-activebackground", "#fff"}});
    EXPECT_EQ(option(plain, "-bg"), "white");
    EXPECT_EQ(option(plain, "-activebackground"), "#fff");
    EXPECT_EQ(option(plain, "-fg"), TEXT);

    SwatchlessButton& derived = root->add<SwatchlessButton>({{"-bg", "white"}, {"-fg", "black"}});
    EXPECT_EQ(option(derived, "-bg"), BG);
    EXPECT_EQ(option(derived, "-fg"), TEXT);

    // Translated directly, because a ttk button takes its background from its style and has no
    // such option to read back.
    tk::ttk::Button& themed = root->add<tk::ttk::Button>();
    EXPECT_EQ(*_translate(themed, {{"-background", "white"}})[0].value.text(), BG);

    // Having no colours of its own, this one gets the defaults; the exemption above protects only
    // backgrounds the caller chose.
    tk::Button& bare = root->add<tk::Button>();
    EXPECT_EQ(option(bare, "-bg"), PANEL2);
    EXPECT_EQ(option(bare, "-fg"), TEXT);
    EXPECT_EQ(option(bare, "-activebackground"), LINE);
    EXPECT_EQ(option(bare, "-activeforeground"), TEXT);
}

// The canvas's own -bg goes through the background map, its items through the item map. So black
// stays black as an item's -fill, though it becomes TEXT as a widget's -fg, and #f6f7f9 stays too,
// though it becomes PANEL as a -bg.
TEST_F(TranslateTest, CanvasItemsUseTheItemMapOnly)
{
    tk::Canvas& canvas = root->add<tk::Canvas>({{"-bg", "#ffffff"}});
    EXPECT_EQ(option(canvas, "-bg"), BG);
    EXPECT_EQ(option(canvas, "-highlightthickness"), "0");
    struct Case {
        const char* name;
        const char* value;
        std::string expected;
    };
    const Case cases[] = {
        {"-fill", "#374151", s(TEXT)},
        {"-outline", "#9ca3af", s(MUTED)},
        {"-fill", "black", "black"},
        {"-fill", "#f6f7f9", "#f6f7f9"},
    };
    for (const auto& c : cases) {
        const std::string item = canvas.create("rectangle", {0, 0, 10, 10}, {{c.name, c.value}});
        EXPECT_EQ(canvas.call({"itemcget", item, c.name}), c.expected) << c.name << " " << c.value;
    }
    // Changing an existing item must be filtered just as creating one is.
    const std::string item = canvas.create("line", {0, 0, 5, 5});
    canvas.itemconfigure(item, {{"-fill", "#4B5563"}});
    EXPECT_EQ(canvas.call({"itemcget", item, "-fill"}), MUTED);
}

TEST_F(TranslateTest, TextDefaultsGiveWayToTheCallersOptions)
{
    tk::Options options{{"-bg", "#f6f7f9"}, {"-relief", "flat"}};
    _add_defaults(*root, "text", options);
    // The caller's -bg suppresses the default for it, and the other eight defaults go in front.
    // The value is still #f6f7f9 here because adding defaults does not translate; only the widget
    // created below shows PANEL.
    EXPECT_EQ(options, (tk::Options{{"-fg", TEXT},
                                    {"-insertbackground", TEXT},
                                    {"-selectbackground", ACCENT},
                                    {"-selectforeground", ON_ACCENT},
                                    {"-highlightthickness", 1},
                                    {"-highlightbackground", LINE},
                                    {"-highlightcolor", ACCENT},
                                    {"-bd", 0},
                                    {"-bg", "#f6f7f9"},
                                    {"-relief", "flat"}}));

    tk::Text& text = root->add<tk::Text>({{"-bg", "#f6f7f9"}, {"-relief", "flat"}});
    EXPECT_EQ(option(text, "-bg"), PANEL);
    // Tk treats -bd and -borderwidth as one option, so the caller's 2 has to win over the default
    // -bd of 0.
    tk::Text& bordered = root->add<tk::Text>({{"-borderwidth", 2}});
    EXPECT_EQ(option(bordered, "-borderwidth"), "2");
}

// Tags, menu entries, list items and windows each take options through their own calls, and a call
// that bypassed the filter would let a light colour through. The results are read with raw Tk
// commands where the option belongs to a part of a widget.
TEST_F(TranslateTest, EveryOptionPathPassesTheFilter)
{
    tk::Text& text = root->add<tk::Text>();
    text.tag_configure("ok", {{"-foreground", "#16a34a"}, {"-background", "#dcfce7"}});
    EXPECT_EQ(text.call({"tag", "cget", "ok", "-foreground"}), GOOD);
    EXPECT_EQ(text.call({"tag", "cget", "ok", "-background"}), "#13261A");

    // Without a tear-off line the first real entry has index 0, which the indices below rely on.
    tk::Menu& menu = root->add<tk::Menu>({{"-tearoff", 0}});
    menu.add("command", {{"-label", "x"}, {"-foreground", "#dc2626"}});
    // Inserting in front moves x from index 0 to 1, so the checks on 1 concern x and those on 0
    // concern y.
    menu.insert("0", "command", {{"-label", "y"}, {"-background", "#fee2e2"}});
    menu.entryconfigure("1", {{"-activeforeground", "#b45309"}});
    EXPECT_EQ(menu.call({"entrycget", "1", "-foreground"}), BAD);
    EXPECT_EQ(menu.call({"entrycget", "0", "-background"}), "#2B1517");
    EXPECT_EQ(menu.call({"entrycget", "1", "-activeforeground"}), WARN);

    tk::Listbox& list = root->add<tk::Listbox>();
    list.insert("end", {"واحد", "اتنين"});
    list.itemconfigure(1, {{"-background", "#eff6ff"}});
    EXPECT_EQ(list.call({"itemcget", "1", "-background"}), "#172036");

    root->configure({{"-bg", "#f3f4f6"}});
    EXPECT_EQ(option(*root, "-bg"), PANEL);
    tk::Toplevel& top = root->add<tk::Toplevel>({{"-bg", "white"}});
    top.configure({{"-bg", "#e2e8f0"}});
    EXPECT_EQ(option(top, "-bg"), PANEL2);
}

TEST_F(TranslateTest, RawWindowsKeepRealColours)
{
    tk::Toplevel& window = root->add<tk::Toplevel>();
    EXPECT_EQ(option(window, "-bg"), BG) << "created before the flag: translated";
    // The flag works from here on and reaches down the tree: the label is two levels below the
    // window and still keeps its colours. Later configure calls on the window and on its
    // descendants are left alone as well.
    window.raw_colors = true;
    tk::Frame& inner = window.add<tk::Frame>();
    tk::Label& label = inner.add<tk::Label>({{"-bg", "#ffffff"}});
    EXPECT_EQ(option(label, "-bg"), "#ffffff");
    EXPECT_NE(option(label, "-fg"), TEXT) << "no defaults inside a raw window";
    label.configure({{"-fg", "#111827"}});
    EXPECT_EQ(option(label, "-fg"), "#111827");
    window.configure({{"-bg", "white"}});
    EXPECT_EQ(option(window, "-bg"), "white");

    tk::ttk::Treeview& tree = inner.add<tk::ttk::Treeview>();
    tree.tag_configure("row", {{"-background", "#f9fafb"}});
    EXPECT_EQ(tree.call({"tag", "configure", "row", "-background"}), "#f9fafb");
    EXPECT_FALSE(_is_raw(nullptr));
}

TEST_F(TranslateTest, TreeviewTagsAreTranslated)
{
    tk::ttk::Treeview& tree = root->add<tk::ttk::Treeview>();
    tree.tag_configure("odd", {{"-background", "#F9FAFB"}, {"-foreground", "#dc2626"}, {"-font", "TkFixedFont"}});
    EXPECT_EQ(tree.call({"tag", "configure", "odd", "-background"}), PANEL);
    EXPECT_EQ(tree.call({"tag", "configure", "odd", "-foreground"}), BAD);
    EXPECT_EQ(tree.call({"tag", "configure", "odd", "-font"}), "TkFixedFont");
}

// A colour read back from a widget may be set again, so no map's result may itself be a source
// that leads elsewhere. All 77 sources (36 + 32 + 9) are tried under all five option names, 385
// pairs, including names their own map does not serve.
TEST_F(TranslateTest, TranslatingTwiceChangesNothing)
{
    tk::Canvas& canvas = root->add<tk::Canvas>();
    for (const ColourMap* map : {&BG_MAP, &FG_MAP, &ITEM_MAP}) {
        for (const auto& [source, target] : *map) {
            for (const char* key : {"-bg", "-fg", "-fill", "-activebackground", "-outline"}) {
                const tk::Options once = _translate(canvas, {{key, source}});
                EXPECT_EQ(_translate(canvas, once), once) << key << " " << source;
            }
        }
    }
    // Adding or removing a map entry means changing the matching count here.
    EXPECT_EQ(BG_MAP.size(), 36u);
    EXPECT_EQ(FG_MAP.size(), 32u);
    EXPECT_EQ(ITEM_MAP.size(), 9u);
}

TEST_F(TranslateTest, InstallingTwiceChangesNothing)
{
    tk::Hooks& hooks = tk::hooks();
    const auto saved = hooks.filter;
    bool sentinel_ran = false;
    // If the second install set the filter again, it would overwrite this one and the flag would
    // stay false.
    hooks.filter = [&](const tk::Widget&, tk::Options&) { sentinel_ran = true; };
    theme::install();
    root->add<tk::Frame>();
    // Put back before the check, since the replacement refers to a local variable and must not be
    // called after this test.
    hooks.filter = saved;
    EXPECT_TRUE(sentinel_ran);
}

// For pack, -fill names a direction; for canvas items it is a colour. Geometry options must
// therefore reach Tk without passing through the colour maps.
TEST_F(TranslateTest, PackOptionsStayAsGiven)
{
    tk::Canvas& canvas = root->add<tk::Canvas>();
    canvas.pack({{"-fill", "both"}, {"-expand", 1}});
    EXPECT_NE(eval("pack info " + canvas.path()).find("-fill both"), std::string::npos);
}

}  // namespace
