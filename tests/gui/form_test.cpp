/*
 * Builds rows, tables and text boxes with the window helpers on a live Tk root, then checks the
 * result by asking the Tcl interpreter as well as the C++ objects. Buttons are pressed through
 * their Tk invoke command, and the file chooser is replaced by a function that returns a prepared
 * answer, so no dialog waits for a person. That replacement is global to the toolkit, which is why
 * the test that installs it puts the previous one back at its end.
 */
#include "helpers/window/form.hpp"

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "helpers/window/numbers.hpp"
#include "theme/palette.hpp"
#include "tk/dialogs.hpp"
#include "tk/display_text.hpp"

namespace {

class FormTest : public test::TkTest {};

std::vector<std::string> packed(tk::Widget& parent)
{
    // Tk lists the slaves in packing order, which need not be their order on the screen.
    return parent.interp().split_list(parent.interp().call({"pack", "slaves", parent.path()}));
}

std::string side(tk::Widget& w, const std::string& path)
{
    const std::string info = w.interp().call({"pack", "info", path});
    // The value starts 6 characters past "-side " and runs to the next space. In "-fill x -side
    // left" the option is at 8 and the value at 14; no space follows, so the length comes from
    // npos and substr cuts it at the end of the string, giving "left".
    return info.substr(info.find("-side ") + 6, info.find(' ', info.find("-side ") + 6) - info.find("-side ") - 6);
}

TEST_F(FormTest, FolderRowIsRightToLeftAndACancelledDialogChangesNothing)
{
    // Static, so the lambda reads it without a capture and later assignments change what the next
    // click gets.
    static std::string answer;
    const tk::FileDialogFn previous = tk::replace_file_dialog([](tk::Widget&, const std::string&, const tk::Options&) {
        return answer;
    });
    tk::ttk::Frame& page = root->add<tk::ttk::Frame>();
    tk::StringVar& folder = helpers::pick_folder_row(page, "الفولدر:");
    tk::Widget& row = *page.children().front();
    const std::vector<std::string> order = packed(row);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(row.interp().call({"winfo", "class", order[0]}), "TButton");
    EXPECT_EQ(side(row, order[0]), "left");
    EXPECT_EQ(row.interp().call({"winfo", "class", order[1]}), "TEntry");
    EXPECT_EQ(side(row, order[1]), "left");
    EXPECT_EQ(row.interp().call({"winfo", "class", order[2]}), "TLabel");
    EXPECT_EQ(side(row, order[2]), "right");

    int writes = 0;
    // Attached before the first click, so both the choice and the cancelled dialog are counted.
    folder.on_write([&] { ++writes; });
    answer = "/home/u/صور";
    row.interp().call({order[0], "invoke"});
    EXPECT_EQ(folder.get(), "/home/u/صور");
    answer = "";
    row.interp().call({order[0], "invoke"});
    EXPECT_EQ(folder.get(), "/home/u/صور");
    EXPECT_EQ(writes, 2) << "the cancelled dialog writes the old text back";

    tk::StringVar& file = helpers::pick_file_row(page, "الملف:", {{"PDF", "*.pdf"}}, true, ".pdf");
    file.set("/old.pdf");
    tk::Widget& file_row = *page.children().back();
    // The answer is still empty here, so this click is a cancelled dialog too.
    file_row.interp().call({packed(file_row)[0], "invoke"});
    EXPECT_EQ(file.get(), "/old.pdf");
    tk::replace_file_dialog(previous);
}

TEST_F(FormTest, TableColumnsReversedAndInsertByKey)
{
    tk::ttk::Frame& page = root->add<tk::ttk::Frame>();
    helpers::KeyedTreeview& tv = helpers::table(page, {{"a", "أ"}, {"b", "ب"}, {"c", "ج"}}, 5, {{"b", 200}});
    // Tk lays columns out from left to right, so the reversed keys put "a", given first, at the
    // right edge.
    EXPECT_EQ(tv.keys, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(tv.cget("-columns"), "c b a");
    EXPECT_EQ(tv.call({"column", "a", "-width"}), "110");
    EXPECT_EQ(tv.call({"column", "b", "-width"}), "200");
    EXPECT_EQ(tk::logical_text(tv.call({"heading", "a", "-text"})), "أ");
    // Values are matched to columns by key: "c" comes first, the absent "b" becomes an empty cell
    // and "zzz" has no column to go to. The space and the unmatched brace in "1 {x" would spoil a
    // Tcl list joined without quoting.
    const std::string id = helpers::tv_insert(tv, {{"a", "1 {x"}, {"c", "٣"}, {"zzz", "ignored"}}, "Quillnest Backup 1-2");
    EXPECT_EQ(id, "Quillnest Backup 1-2");
    EXPECT_EQ(tv.values(id), (std::vector<std::string>{"٣", "", "1 {x"}));
}

TEST_F(FormTest, ResultBoxAndClipboard)
{
    tk::Text& box = helpers::result_box(*root, 5);
    helpers::set_text(box, "سطر 1\nسطر 2");
    helpers::set_text(box, "خلصنا ✔");
    // Tk keeps a newline of its own at the end of a text widget; "end-1c" leaves it out.
    EXPECT_EQ(box.get("1.0", "end-1c"), "خلصنا ✔");
    EXPECT_EQ(box.call({"tag", "names", "1.0"}), "r");
    EXPECT_EQ(box.cget("-bg"), theme::PANEL);
    helpers::copy_text(box, "D:\\الصور");
    EXPECT_EQ(root->interp().call({"clipboard", "get"}), "D:\\الصور");
}

TEST_F(FormTest, NumReadsTypedNumbers)
{
    tk::StringVar var(*root);
    // The 7 passed to num is the fallback, returned for empty and unreadable text; grouping commas
    // and outer spaces do not count against a number.
    const std::pair<const char*, double> cases[] = {{"1,250.5", 1250.5}, {"", 7}, {"abc", 7}, {" 12 ", 12}, {"1e3", 1000}};
    for (const auto& [typed, value] : cases) {
        var.set(typed);
        EXPECT_EQ(helpers::num(var, 7), value) << typed;
    }
}

}  // namespace
