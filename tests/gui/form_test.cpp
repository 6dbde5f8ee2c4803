#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "helpers/form.hpp"
#include "helpers/numbers.hpp"
#include "helpers/run_bg.hpp"
#include "helpers/scroll_frame.hpp"
#include "tk/dialogs.hpp"
#include "tk/display_text.hpp"

namespace {

using namespace std::chrono_literals;
using test::pump;
using test::TkTest;

TEST_F(TkTest, RunBgHandsOverOnThePollAfterTheWorkEnds)
{
    tk::Frame& page = root->add<tk::Frame>();
    std::vector<std::string> events;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration done_after{};
    helpers::run_bg<int>(
        page, [] { return 42; },
        [&](helpers::BgResult<int> r) {
            events.push_back("done " + std::to_string(*r.value));
            done_after = std::chrono::steady_clock::now() - start;
        },
        [&] { events.push_back("tick"); });
    EXPECT_TRUE(events.empty()) << "never from inside run_bg";
    pump(*root, 400ms);
    EXPECT_EQ(events, (std::vector<std::string>{"tick", "done 42"}));
    EXPECT_GE(done_after, 110ms);

    // Errors come as values; a slow worker gets several ticks, the last just before done.
    events.clear();
    helpers::run_bg<int>(
        page,
        [] {
            std::this_thread::sleep_for(300ms);
            throw std::runtime_error("القرص اتشال");
            return 0;
        },
        [&](helpers::BgResult<int> r) { events.push_back(r.failed() ? "error " + r.error : "value"); },
        [&] { events.push_back("tick"); });
    pump(*root, 700ms);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.back(), "error القرص اتشال");
    EXPECT_EQ(events[events.size() - 2], "tick");
}

TEST_F(TkTest, RunBgForAGonePageCallsNothingButTheWorkRunsOn)
{
    tk::Frame& page = root->add<tk::Frame>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    int calls = 0;
    helpers::run_bg<int>(
        page,
        [finished] {
            std::this_thread::sleep_for(200ms);
            finished->store(true);
            return 1;
        },
        [&](helpers::BgResult<int>) { ++calls; }, [&] { ++calls; });
    page.destroy();
    pump(*root, 500ms);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(finished->load());
}

TEST_F(TkTest, SeveralRunsAtOnce)
{
    tk::Frame& page = root->add<tk::Frame>();
    std::vector<int> results;
    for (int i = 0; i < 4; ++i)
        helpers::run_bg<int>(
            page,
            [i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50 * (4 - i)));
                return i;
            },
            [&](helpers::BgResult<int> r) { results.push_back(*r.value); });
    pump(*root, 600ms);
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results, (std::vector<int>{0, 1, 2, 3}));
}

std::vector<std::string> packed(tk::Widget& parent)
{
    return parent.interp().split_list(parent.interp().call({"pack", "slaves", parent.path()}));
}

std::string side(tk::Widget& w, const std::string& path)
{
    const std::string info = w.interp().call({"pack", "info", path});
    return info.substr(info.find("-side ") + 6, info.find(' ', info.find("-side ") + 6) - info.find("-side ") - 6);
}

TEST_F(TkTest, FolderRowIsRightToLeftAndACancelledDialogChangesNothing)
{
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
    file_row.interp().call({packed(file_row)[0], "invoke"});
    EXPECT_EQ(file.get(), "/old.pdf");
    tk::replace_file_dialog(previous);
}

TEST_F(TkTest, TableColumnsReversedAndInsertByKey)
{
    tk::ttk::Frame& page = root->add<tk::ttk::Frame>();
    helpers::KeyedTreeview& tv = helpers::table(page, {{"a", "أ"}, {"b", "ب"}, {"c", "ج"}}, 5, {{"b", 200}});
    EXPECT_EQ(tv.keys, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(tv.cget("-columns"), "c b a");
    EXPECT_EQ(tv.call({"column", "a", "-width"}), "110");
    EXPECT_EQ(tv.call({"column", "b", "-width"}), "200");
    EXPECT_EQ(tk::logical_text(tv.call({"heading", "a", "-text"})), "أ");
    const std::string id = helpers::tv_insert(tv, {{"a", "1 {x"}, {"c", "٣"}, {"zzz", "ignored"}}, "Quillnest Backup 1-2");
    EXPECT_EQ(id, "Quillnest Backup 1-2");
    EXPECT_EQ(tv.values(id), (std::vector<std::string>{"٣", "", "1 {x"}));
}

TEST_F(TkTest, ResultBoxAndClipboard)
{
    tk::Text& box = helpers::result_box(*root, 5);
    helpers::set_text(box, "سطر 1\nسطر 2");
    helpers::set_text(box, "خلصنا ✔");
    EXPECT_EQ(box.get("1.0", "end-1c"), "خلصنا ✔");
    EXPECT_EQ(box.call({"tag", "names", "1.0"}), "r");
    EXPECT_EQ(box.cget("-bg"), "#1C1F27");
    helpers::copy_text(box, "D:\\الصور");
    EXPECT_EQ(root->interp().call({"clipboard", "get"}), "D:\\الصور");
}

TEST_F(TkTest, NumReadsTypedNumbers)
{
    tk::StringVar var(*root);
    const std::pair<const char*, double> cases[] = {{"1,250.5", 1250.5}, {"", 7}, {"abc", 7}, {" 12 ", 12}, {"1e3", 1000}};
    for (const auto& [typed, value] : cases) {
        var.set(typed);
        EXPECT_EQ(helpers::num(var, 7), value) << typed;
    }
}

TEST_F(TkTest, WheelScrollsOnlyItsOwnFrame)
{
    helpers::ScrollFrame& first = root->add<helpers::ScrollFrame>();
    for (int i = 0; i < 60; ++i)
        first.inner->add<tk::ttk::Label>({{"-text", "سطر " + std::to_string(i)}}).pack();
    first.pack({{"-fill", "both"}, {"-expand", 1}});
    helpers::ScrollFrame& second = root->add<helpers::ScrollFrame>();
    root->interp().call({"wm", "geometry", ".", "300x300"});
    pump(*root, 200ms);
    auto top = [&] { return std::stod(first.canvas->call({"yview"})); };
    const double start = top();

    first._wheel(first.inner->children()[5]->path(), -120);  // one notch toward the user
    EXPECT_GT(top(), start);
    const double after_one = top();
    first._wheel(first.path() + "x", -120);  // a sibling whose path merely starts the same
    EXPECT_EQ(top(), after_one);
    first._wheel(first.inner->path(), 60);  // less than a notch
    EXPECT_EQ(top(), after_one);
    first._wheel(first.inner->path(), 240);
    EXPECT_LT(top(), after_one);

    // Through the event itself: X11 reports the wheel as button 5.
    const double before_event = top();
    root->interp().call({"event", "generate", first.inner->children()[0]->path(), "<Button-5>"});
    EXPECT_GT(top(), before_event);
    second.destroy();
    pump(*root, 50ms);
    EXPECT_NO_THROW(root->interp().call({"event", "generate", first.inner->path(), "<Button-5>"}));
}

}  // namespace
