// Arabic on X11: shown in display order, read back as the program wrote it.

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "platform/window/bidi.hpp"
#include "support/files.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"
#include "helpers/window/form.hpp"
#include "tools_files/backup/folder_shelter.hpp"

namespace {

using namespace std::chrono_literals;

// Builds the real backup page in a window of fixed size and compares two readings of its Arabic
// texts: what the Tk widgets hold, which is in display order, and what the program's own getters
// give back, which is the text as written. The tests go through labels, the result box, the folder
// field, the table and the clipboard. The fixture waits for the page to be on screen first,
// because wrapping depends on real widths.
class DisplayTextTest : public test::TkTest {
protected:
    DisplayTextTest()
    {
        eval("wm geometry . 1000x760+0+0");
        content = &root->add<tk::ttk::Frame>({{"-padding", 24}});
        content->pack({{"-fill", "both"}, {"-expand", 1}});
        page.build(*content);
        EXPECT_TRUE(pump_until(
            [&] { return eval("winfo ismapped " + content->path()) == "1" && eval("winfo width .") == "1000"; }, 5s))
            << "the page shows";
    }
    // Counts the page's children from 0 in the order they were made; at() throws if the page has
    // fewer.
    tk::Widget& nth(size_t i) { return *content->children().at(i); }
    // The field of row `i`.
    tk::Widget& field(size_t i)
    {
        for (const auto& child : nth(i).children())
            if (child->tk_command() == "ttk::entry")
                return *child;
        throw std::logic_error("row without a field");
    }

    // Members are built in this order and destroyed in reverse: the folders come before the
    // variables that name them, and the page comes last, so it lives wholly within the changed
    // environment.
    test::TempDir home;
    test::TempDir work;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").c_str()};
    tk::ttk::Frame* content = nullptr;
    tools_files::FolderShelter page;
};

TEST_F(DisplayTextTest, TitleAndWrappedDescription)
{
    tk::Widget& title = nth(0);
    EXPECT_EQ(title.cget("-text"), platform::display_order("النسخ الاحتياطي التلقائي"));
    EXPECT_EQ(tk::logical_text(title.cget("-text")), "النسخ الاحتياطي التلقائي");

    tk::Widget& description = nth(1);
    const std::string shown = description.cget("-text");
    const std::string logical = tk::logical_text(shown);
    // rfind with position 0 looks only at the start, so a result of 0 means "starts with".
    EXPECT_EQ(logical.rfind("ينسخ فولدراتك المهمة", 0), 0u);
    const size_t cut = shown.find('\n');
    ASSERT_NE(cut, std::string::npos) << "the description wraps onto two lines";
    EXPECT_EQ(shown.find('\n', cut + 1), std::string::npos);
    // Each line is a run of the sentence's own words, in display order: the first line
    // holds the sentence's beginning.
    const std::string first_line = shown.substr(0, cut);
    // A first line with three spaces has four words, so the loop stops at the fourth space of the
    // logical text, and what lies before it is the part the first line must show.
    size_t words = std::count(first_line.begin(), first_line.end(), ' ') + 1;
    std::string logical_start;
    size_t at = 0;
    for (size_t w = 0; w < words; ++w) {
        at = logical.find(' ', at + 1);
    }
    logical_start = logical.substr(0, at);
    EXPECT_EQ(first_line, platform::display_order(logical_start));
    EXPECT_EQ(description.cget("-wraplength"), "640");
}

TEST_F(DisplayTextTest, ResultBoxTableAndEntriesReadBackLogical)
{
    const std::string src = work / "صور العيلة";
    const std::string dst = work / "usb";
    std::filesystem::create_directories(src);
    std::filesystem::create_directories(dst);
    // Three bytes in one file: the result line below reports one file and 3.0 B.
    test::write_file(src + "/a.jpg", "xyz");
    page.src->set(src);
    page.dst->set(dst);
    page.now();
    // The copy button is disabled while the copy runs; events are pumped until it is enabled
    // again.
    ASSERT_TRUE(pump_until([&] { return page.copy_button->call({"instate", "disabled"}) == "0"; }, 10s))
        << "the copy ends";
    const std::string logical = page.out->get("1.0", "end-1c");
    EXPECT_EQ(logical.rfind("خلصنا ✔ اتنسخ ملف واحد (3.0 B)\n", 0), 0u) << logical;
    // call() asks the Tk widget directly and so gets the drawn text, where get() above gives the
    // logical one.
    const std::string drawn = page.out->call({"get", "1.0", "end-1c"});
    EXPECT_EQ(drawn.substr(0, drawn.find('\n')), platform::display_order("خلصنا ✔ اتنسخ ملف واحد (3.0 B)"));

    // The selection copied gives the lines as written.
    page.out->call({"tag", "add", "sel", "1.0", "2.0"});
    // The selection ends at 2.0, the start of the second line, so the copied text includes the
    // first line's break.
    page.out->interp().call({"event", "generate", page.out->path(), "<<Copy>>"});
    EXPECT_EQ(eval("clipboard get"), "خلصنا ✔ اتنسخ ملف واحد (3.0 B)\n");

    // The folder field shows its display form; the program reads what was written.
    tk::Widget& entry = field(2);
    EXPECT_EQ(entry.call({"get"}), platform::display_order(src));
    EXPECT_EQ(page.src->get(), src);

    test::ScopedEnv crontab("QUILLNEST_CRONTAB", FAKE_CRONTAB);
    test::ScopedEnv no_user_manager("QUILLNEST_SYSTEMCTL", "/nonexistent/systemctl");
    test::ScopedEnv file("FAKE_CRONTAB_FILE", (work / "crontab").c_str());
    // A box shown by schedule() would wait for a person; this one answers ok at once. The previous
    // function is put back right after the call.
    const tk::MessageBoxFn previous = tk::replace_message_box([](tk::Widget&, const tk::Options&) { return std::string("ok"); });
    page.schedule();
    tk::replace_message_box(previous);
    const std::string row = page.tv->interp().split_list(page.tv->call({"children", ""})).at(0);
    const std::vector<std::string> values = page.tv->values(row);
    // From index 2 on the values are time, destination and source, which makes the source index 4
    // in the raw values read next.
    EXPECT_EQ(std::vector<std::string>(values.begin() + 2, values.end()), (std::vector<std::string>{"21:00", dst, src}));
    EXPECT_EQ(page.tv->interp().split_list(page.tv->call({"item", row, "-values"})).at(4), platform::display_order(src));
    EXPECT_EQ(page.tv->call({"heading", "src", "-text"}), platform::display_order("الفولدر"));

    const std::string artifacts = ARTIFACTS_DIR;
    std::filesystem::create_directories(artifacts);
    EXPECT_TRUE(pump_until([&] { return eval("winfo ismapped " + page.tv->path()) == "1"; }, 2s));
    // The picture is taken only where the import tool is installed.
    if (std::system("command -v import >/dev/null") == 0) {
        const std::string shot = "import -display " + std::string(std::getenv("DISPLAY")) +
                                 " -window root -crop 1000x760+0+0 " + artifacts + "/backup_page.png";
        EXPECT_EQ(std::system(shot.c_str()), 0);
    }
}

TEST_F(DisplayTextTest, ResultBoxWrapsInLogicalOrderAtItsWidth)
{
    const std::string line =
        "خلصنا ✔ النسخة كلها اتحطت في الفولدر اللي اخترته على الهارد الخارجي، في المكان ده: "
        "/media/sara/الهارد الخارجي الكبير/نسخ احتياطية/الصور العائلية القديمة/رحلة الساحل الشمالي 2024";
    const std::string logical = "النسخة في:\n" + line + "\nملفات متغيرتش: 3";
    helpers::set_text(*page.out, logical);
    const auto rows = [&] { return root->interp().split_list(eval("split [" + page.out->path() + " get 1.0 end-1c] \\n")); };
    // The text has three lines of its own, so a fourth row means that the long one has been
    // broken.
    EXPECT_TRUE(pump_until([&] { return rows().size() > 3; }, 2s)) << "the result box is laid out";
    const auto room = [&] {
        // The padding lies on both sides, so it is taken off the width twice.
        return std::stoi(eval("winfo width " + page.out->path())) - 2 * std::stoi(page.out->cget("-padx"));
    };
    const std::string font = page.out->cget("-font");

    std::vector<std::string> shown = rows();
    ASSERT_GE(shown.size(), 4u) << "the long line takes two rows or more";
    EXPECT_EQ(tk::logical_text(shown[0]), "النسخة في:");
    EXPECT_TRUE(line.starts_with(tk::logical_text(shown[1]))) << "its first row holds its beginning";
    // Measured in the box's own font, as drawn: no row may be wider than the room inside the
    // padding.
    for (const std::string& row : shown)
        EXPECT_LE(std::stoi(eval("font measure {" + font + "} {" + row + "}")), room()) << row;
    EXPECT_EQ(page.out->get("1.0", "end-1c"), logical);
    EXPECT_TRUE(test::screenshot(root->interp(), page.out->path(), "result_box_long_path.png"));

    // Narrower, the rows are broken anew to fit, and still read back as written.
    eval("wm geometry . 560x760");
    // The new width alone is not enough: the rows may be broken anew only after the window has
    // changed size.
    EXPECT_TRUE(pump_until([&] { return eval("winfo width .") == "560" && rows() != shown; }, 5s))
        << "the rows are broken anew";
    const std::vector<std::string> narrow = rows();
    EXPECT_NE(narrow, shown);
    for (const std::string& row : narrow)
        EXPECT_LE(std::stoi(eval("font measure {" + font + "} {" + row + "}")), room()) << row;
    EXPECT_EQ(page.out->get("1.0", "end-1c"), logical);

    // A copy of part of the rows gives the whole lines they belong to, as written.
    page.out->call({"tag", "add", "sel", "2.3", "3.2"});
    eval("event generate " + page.out->path() + " <<Copy>>");
    // The expected text runs from the start of the long line to the end of what narrow[2] holds,
    // with no break where the rows meet.
    EXPECT_EQ(eval("clipboard get"), line.substr(0, line.find(tk::logical_text(narrow[2])) + tk::logical_text(narrow[2]).size()));
}

}  // namespace
