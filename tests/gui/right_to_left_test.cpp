// Arabic on X11: shown in display order, read back as the program wrote it.

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "platform/bidi.hpp"
#include "support/files.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"
#include "helpers/form.hpp"
#include "tools_files/backup/folder_shelter.hpp"

namespace {

using namespace std::chrono_literals;

// Builds the backup page in a window of fixed size, with its settings sent to a temporary folder.
// `page` is the last member, so the environment is already changed when it is constructed and is
// restored after it is gone.
class RightToLeft : public test::TkTest {
protected:
    RightToLeft()
    {
        eval("wm geometry . 1000x760+0+0");
        content = &root->add<tk::ttk::Frame>({{"-padding", 24}});
        content->pack({{"-fill", "both"}, {"-expand", 1}});
        page.build(*content);
        pump(200ms);
    }
    void pump(std::chrono::milliseconds time) { test::pump(*root, time); }
    // Children are counted in the order the page adds them: 0 is the title, 1 the description, 2
    // the first folder row.
    tk::Widget& nth(size_t i) { return *content->children().at(i); }

    test::TempDir home;
    test::TempDir work;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").c_str()};
    tk::ttk::Frame* content = nullptr;
    tools_files::FolderShelter page;
};

TEST_F(RightToLeft, TitleAndWrappedDescription)
{
    tk::Widget& title = nth(0);
    // cget gives the text as drawn, which on X11 is already reordered; logical_text has to bring
    // back exactly what the program wrote.
    EXPECT_EQ(title.cget("-text"), platform::display_order("النسخ الاحتياطي التلقائي"));
    EXPECT_EQ(tk::logical_text(title.cget("-text")), "النسخ الاحتياطي التلقائي");

    tk::Widget& description = nth(1);
    const std::string shown = description.cget("-text");
    const std::string logical = tk::logical_text(shown);
    EXPECT_EQ(logical.rfind("ينسخ فولدراتك المهمة", 0), 0u);
    const size_t cut = shown.find('\n');
    ASSERT_NE(cut, std::string::npos) << "the description wraps onto two lines";
    EXPECT_EQ(shown.find('\n', cut + 1), std::string::npos);
    // Each line is a run of the sentence's own words, in display order: the first line
    // holds the sentence's beginning.
    const std::string first_line = shown.substr(0, cut);
    // Reordering keeps the number of spaces, so the first line's words can be counted as drawn.
    // The loop then steps over as many spaces in the logical text: for 5 words, `at` ends on the
    // fifth space, right after the fifth word.
    size_t words = std::count(first_line.begin(), first_line.end(), ' ') + 1;
    std::string logical_start;
    size_t at = 0;
    for (size_t w = 0; w < words; ++w) {
        at = logical.find(' ', at + 1);
    }
    logical_start = logical.substr(0, at);
    // Wrapping must come before reordering. If the whole sentence were reordered first and cut
    // afterwards, its end would stand on the first line.
    EXPECT_EQ(first_line, platform::display_order(logical_start));
    EXPECT_EQ(description.cget("-wraplength"), "640");
}

TEST_F(RightToLeft, ResultBoxTableAndEntriesReadBackLogical)
{
    const std::string src = work / "صور العيلة";
    const std::string dst = work / "usb";
    std::filesystem::create_directories(src);
    std::filesystem::create_directories(dst);
    // Three bytes, which the result line reports as 3.0 B.
    test::write_file(src + "/a.jpg", "xyz");
    page.src->set(src);
    page.dst->set(dst);
    page.now();
    pump(400ms);
    const std::string logical = page.out->get("1.0", "end-1c");
    EXPECT_EQ(logical.rfind("خلصنا ✔ اتنسخ 1 ملف (3.0 B)\n", 0), 0u) << logical;
    // A raw widget call, past the wrapper's get, shows the reordered text that is really in the
    // box.
    const std::string drawn = page.out->call({"get", "1.0", "end-1c"});
    EXPECT_EQ(drawn.substr(0, drawn.find('\n')), platform::display_order("خلصنا ✔ اتنسخ 1 ملف (3.0 B)"));

    // The selection copied gives the lines as written.
    page.out->call({"tag", "add", "sel", "1.0", "2.0"});
    page.out->interp().call({"event", "generate", page.out->path(), "<<Copy>>"});
    EXPECT_EQ(eval("clipboard get"), "خلصنا ✔ اتنسخ 1 ملف (3.0 B)\n");

    // The folder field is edited by the user: it stays as typed.
    tk::Widget& folder_row = nth(2);
    tk::Widget* entry = nullptr;
    for (const auto& child : folder_row.children())
        if (child->tk_command() == "ttk::entry")
            entry = child.get();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->call({"get"}), src);

    test::ScopedEnv crontab("QUILLNEST_CRONTAB", FAKE_CRONTAB);
    test::ScopedEnv file("FAKE_CRONTAB_FILE", (work / "crontab").c_str());
    // Answers at once in place of the real box, which would wait for a click that does not come.
    const tk::MessageBoxFn previous = tk::replace_message_box([](tk::Widget&, const tk::Options&) { return std::string("ok"); });
    page.schedule();
    tk::replace_message_box(previous);
    const std::string row = page.tv->interp().split_list(page.tv->call({"children", ""})).at(0);
    // values() gives the row back in logical order. The raw item call below it returns what the
    // table draws, where the folder is the fourth value, index 3.
    EXPECT_EQ(page.tv->values(row), (std::vector<std::string>{"", "21:00", dst, src}));
    EXPECT_EQ(page.tv->interp().split_list(page.tv->call({"item", row, "-values"})).at(3), platform::display_order(src));
    EXPECT_EQ(page.tv->call({"heading", "src", "-text"}), platform::display_order("الفولدر"));

    const std::string artifacts = ARTIFACTS_DIR;
    std::filesystem::create_directories(artifacts);
    pump(200ms);
    if (std::system("command -v import >/dev/null") == 0) {
        const std::string shot = "import -display " + std::string(std::getenv("DISPLAY")) +
                                 " -window root -crop 1000x760+0+0 " + artifacts + "/backup_page.png";
        EXPECT_EQ(std::system(shot.c_str()), 0);
    }
}

TEST_F(RightToLeft, MessageBoxShowsDisplayOrder)
{
    // The real dialog: read its message while it waits, then answer it.
    eval("after 300 {set ::seen [.__tk__messagebox.msg cget -text]; .__tk__messagebox.ok invoke}");
    // The call blocks until the box is answered, so the script that reads the message and presses
    // OK had to be queued before it. The box runs the event loop while it waits, and that lets the
    // timer fire.
    tk::message_box(*root, {{"-icon", "error"}, {"-title", "غلط"}, {"-message", "اختار الفولدرين"}});
    EXPECT_EQ(eval("set ::seen"), platform::display_order("اختار الفولدرين"));
}

}  // namespace
