/*
 * Drives the restore view over a source folder and its copy, both made afresh in temporary folders
 * for each test. The fixture's constructor writes and copies the tree twice, so the copy holds
 * version 2 of one file and keeps version 1 beside it. A test then changes the source, opens the
 * view on the two paths, works it by keys or button invokes, and checks its words and the files on
 * disk. What the view does in the background is checked only after pumping the event loop.
 */
#include "tools_files/backup/window/restore_view.hpp"

#include <chrono>
#include <filesystem>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "helpers/window/form.hpp"
#include "support/files.hpp"
#include "tk/classic.hpp"
#include "tk/display_text.hpp"
#include "tools_files/backup/copy/copy_tree.hpp"
#include "tools_files/backup/versions/versions.hpp"

namespace {

using namespace std::chrono_literals;

// What the person answers the next question.
std::string box_answer;

class RestoreViewTest : public test::PageTest {
protected:
    RestoreViewTest()
    {
        // Only عقد.txt changes between the rounds; the note keeps its content and time, and adds
        // nothing to the kept versions.
        for (int round = 1; round <= 2; ++round) {
            write("عقود/عقد.txt", "version " + std::to_string(round), round);
            write("ملاحظة.txt", "a note", 0);
            tools_files::copy_tree(src, dst);
        }
    }

    // Round 1 gets the time 1700000100 and round 2 gets 1700000200. "version 1" and "version 2"
    // are both nine bytes long, so the size cannot tell them apart, but the time can.
    void write(const std::string& rel, const std::string& content, int round)
    {
        std::filesystem::create_directories(std::filesystem::path(src + "/" + rel).parent_path());
        test::write_file(src + "/" + rel, content);
        test::set_mtime(src + "/" + rel, 1700000000 + round * 100);
    }

    // The ids of the top-level rows; in the entries table an id is the kind and the name, "d:" for
    // a folder and "f:" for a file.
    std::vector<std::string> rows(tk::Widget& table) { return root->interp().split_list(table.call({"children", ""})); }
    // end-1c leaves out the newline Tk keeps at the end of a text widget.
    std::string said() { return view->out->get("1.0", "end-1c"); }
    std::string space_text() { return tk::logical_text(view->space->cget("-text")); }
    // Sends `key` to `widget` as the keyboard would, once it has the focus; the view
    // answers a key at once, and starts what takes longer in the background.
    void press(tk::Widget& widget, const std::string& key)
    {
        eval("focus -force " + widget.path());
        ASSERT_TRUE(pump_until([&] { return eval("focus") == widget.path(); }, 2s)) << widget.path() << " takes the focus";
        eval("event generate " + widget.path() + " " + key);
    }
    // Runs the event loop until the result box says something other than `working`; true
    // once it does.
    bool wait_while(const std::string& working)
    {
        // This is true at once when the box does not start with `working`, so the action before it
        // must already have put its busy text there.
        return pump_until([&] { return said().rfind(working, 0) != 0; }, 5s);
    }

    test::TempDir work;
    test::TempDir home;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    std::string src = work / "مهم", dst = work / "usb";
    // Null until a test has prepared its files and opened the view; said() and space_text() need
    // it set.
    tools_files::RestoreView* view = nullptr;
};

TEST_F(RestoreViewTest, BrowsedByKeyboardPutsAVersionBackAndTheDeletedFiles)
{
    // Gone from the source only: the copy still has the note, so it is listed below.
    std::filesystem::remove(src + "/ملاحظة.txt");
    test::write_file(src + "/عقود/عقد.txt", "damaged by a bad save");
    view = &tools_files::RestoreView::open(*content, src, dst);
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped " + view->window->path()) == "1"; }, 5s)) << "the view shows";
    EXPECT_EQ(rows(*view->entries), (std::vector<std::string>{"d:عقود", "f:ملاحظة.txt"})) << "folders first";

    press(*view->entries, "<Return>");  // into the selected folder
    EXPECT_EQ(rows(*view->entries), std::vector<std::string>{"f:عقد.txt"});
    press(*view->entries, "<Return>");  // to the file's versions
    const std::vector<std::string> versions = rows(*view->versions);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0], "copy") << "the copy's own first";
    // Row 0 is the copy's version 2 and row 1 the earlier version 1; Return puts back the selected
    // one.
    view->versions->call({"selection", "set", tk::List::of({versions[1]})});
    EXPECT_TRUE(test::screenshot(root->interp(), view->window->path(), "restore_view.png"));
    press(*view->versions, "<Return>");
    ASSERT_TRUE(wait_while("جاري"));
    EXPECT_EQ(said().rfind("رجّعت عقد.txt لمكانه ✔", 0), 0u) << said();
    EXPECT_EQ(test::read_file(src + "/عقود/عقد.txt"), "version 1");
    EXPECT_EQ(rows(*view->versions).size(), 3u) << "the damaged file is kept among the versions";

    press(*view->entries, "<BackSpace>");
    EXPECT_EQ(rows(*view->entries).size(), 2u);
    // Only the note is missing from the source by now, hence one file of 1.
    view->deleted_button->call({"invoke"});
    ASSERT_TRUE(wait_while("جاري"));
    EXPECT_EQ(said(), "خلصنا ✔ رجّعت ملف واحد من 1") << said();
    EXPECT_EQ(test::read_file(src + "/ملاحظة.txt"), "a note");
}

TEST_F(RestoreViewTest, ShowsWhatTheVersionsTakeAndRemovesTheOldestOnlyWhenThePersonSaysSo)
{
    write("عقود/عقد.txt", "version 3", 3);
    tools_files::copy_tree(src, dst);  // versions 1 and 2 kept now
    view = &tools_files::RestoreView::open(*content, src, dst);
    EXPECT_TRUE(pump_until([&] { return space_text().find("واخدة") != std::string::npos; }, 5s)) << space_text();
    EXPECT_EQ(space_text(), "النسخ القديمة واخدة 18.0 B على ديسك النسخة");

    for (const char* answer : {"no", "yes"}) {
        box_answer = answer;
        // The lambda captures nothing, so the answer reaches it through box_answer. It is in place
        // only during invoke, so the question has to be asked inside that call.
        const tk::MessageBoxFn before = tk::replace_message_box(
            [](tk::Widget&, const tk::Options&) -> std::string { return box_answer; });
        view->remove_button->call({"invoke"});
        tk::replace_message_box(before);
        EXPECT_TRUE(wait_while("جاري")) << answer;
    }
    EXPECT_EQ(said(), "اتمسح 9.0 B من أقدم النسخ القديمة ✔");
    const std::string versions = dst + "/" + tools_files::versions_name("مهم");
    EXPECT_EQ(test::tree_contents(versions).size(), 1u) << "version 2, the newest earlier one, stays";
    // The earlier text, "18.0 B", does not contain "9.0 B", so this wait ends only on the new
    // figure: 18 less the 9 bytes of version 1.
    EXPECT_TRUE(pump_until([&] { return space_text().find("9.0 B") != std::string::npos; }, 5s)) << space_text();
    EXPECT_EQ(space_text(), "النسخ القديمة واخدة 9.0 B على ديسك النسخة");
}

}  // namespace
