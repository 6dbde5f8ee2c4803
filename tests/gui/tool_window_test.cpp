// The main window on a real display, with the maker's website played by a local peer.

#include "standalone/window/tool_window.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "common/window/brand_frame.hpp"
#include "common/links.hpp"
#include "common/rights.hpp"
#include "common/window/links_refresh.hpp"
#include "common/window/update_check.hpp"
#include "common/window/window_startup.hpp"
#include "platform/window/desktop.hpp"
#include "platform/window/title_bar.hpp"
#include "gui/tk_fixture.hpp"
#include "tk/classic.hpp"
#include "support/files.hpp"
#include "support/https_peer.hpp"
#include "theme/palette.hpp"
#include "theme/translate.hpp"
#include "tk/display_text.hpp"
#include "tk/hooks.hpp"
#include "tk/message_box.hpp"
#include "helpers/window/form.hpp"
#include "support/pdf_maker.hpp"
#include "tools_files/backup/folder_shelter.hpp"
#include "tools_files/pdf/window/page_cutter.hpp"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> opened_urls;
std::vector<std::string> shown_messages;
std::string message_answer = "no";

void record_url(const std::string& url)
{
    opened_urls.push_back(url);
}

std::string answer_message(tk::Widget&, const tk::Options& options)
{
    for (const tk::Option& o : options)
        if (o.name == "-message")
            shown_messages.push_back(*o.value.text());
    return message_answer;
}

void quiet_title_bar(void*, std::uintptr_t, std::uint32_t, bool) {}

/// Every widget below `w` whose -text is `text`.
void collect(tk::Widget& w, const std::string& text, std::vector<tk::Widget*>& found)
{
    for (const auto& child : w.children()) {
        try {
            if (tk::logical_text(child->cget("-text")) == text)
                found.push_back(child.get());
        } catch (const tk::Error&) {
        }
        collect(*child, text, found);
    }
}

tk::Widget* find_text(tk::Widget& w, const std::string& text)
{
    std::vector<tk::Widget*> found;
    collect(w, text, found);
    return found.empty() ? nullptr : found.front();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        common::start_up();
        opened_urls.clear();
        shown_messages.clear();
        message_answer = "no";
        previous_opener_ = platform::replace_url_opener(record_url);
        previous_box_ = tk::replace_message_box(answer_message);
        previous_title_ = platform::replace_dark_caption(quiet_title_bar);
        previous_version_timeout_ = common::replace_version_timeout(version_timeout);
        previous_page_timeout_ = common::replace_links_page_timeout(page_timeout);
    }

    void TearDown() override
    {
        window.reset();
        platform::replace_url_opener(previous_opener_);
        tk::replace_message_box(previous_box_);
        platform::replace_dark_caption(previous_title_);
        common::replace_version_timeout(previous_version_timeout_);
        common::replace_links_page_timeout(previous_page_timeout_);
    }

    void open()
    {
        window = std::make_unique<standalone::ToolWindow>(standalone::tool_info<tools_files::FolderShelter>());
        ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped .") == "1"; }, 5s)) << "the window shows";
    }

    /// Runs the event loop for `time`.
    void pump(std::chrono::milliseconds time) { test::pump(*window, time); }
    /// Runs the event loop until `condition` holds or `limit` has passed; true when it holds.
    bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        return test::pump_until(*window, condition, limit);
    }
    /// True once the window is `width` by `height`.
    bool sized(int width, int height)
    {
        return pump_until(
            [&] {
                return eval("winfo width .") == std::to_string(width) && eval("winfo height .") == std::to_string(height);
            },
            5s);
    }

    std::string eval(const std::string& script) { return window->interp().eval(script); }

    test::HttpsPeer peer;
    test::TempDir home;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    std::unique_ptr<standalone::ToolWindow> window;
    const std::string version = "/wp-json/brelvane/v1/version";
    const std::string page = "/wp-json/wp/v2/pages";
    // How long the update check and the links refresh wait for the site: shorter than the
    // program's 8 s and 3 s, so that a slow answer on either side of them takes little time.
    static constexpr std::chrono::milliseconds version_timeout = 1500ms;
    static constexpr std::chrono::milliseconds page_timeout = 1500ms;

private:
    platform::OpenUrlFn previous_opener_;
    tk::MessageBoxFn previous_box_;
    platform::DarkCaptionFn previous_title_;
    std::chrono::milliseconds previous_version_timeout_{};
    std::chrono::milliseconds previous_page_timeout_{};
};

TEST_F(WindowTest, TitleSizeHeaderFooterAndScreenshot)
{
    open();
    EXPECT_EQ(eval("wm title ."), "النسخ الاحتياطي التلقائي — برلفان");
    EXPECT_EQ(eval("winfo width ."), "1000");
    EXPECT_EQ(eval("winfo height ."), "760");
    EXPECT_EQ(eval("wm minsize ."), "780 540");
    ASSERT_NE(find_text(*window, "النسخ الاحتياطي التلقائي"), nullptr);
    tk::Widget* category = find_text(*window, "الملفات والمستندات");
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->cget("-fg"), theme::MUTED);
    EXPECT_EQ(category->cget("-font"), "{Segoe UI} 9");
    EXPECT_NE(find_text(*window, "v1.1"), nullptr);
    EXPECT_NE(find_text(*window, common::RIGHTS_AR()), nullptr);
    EXPECT_NE(find_text(*window, common::RIGHTS_EN()), nullptr);
    EXPECT_NE(find_text(*window, "الموقع"), nullptr) << "the built-in links";
    EXPECT_EQ(window->content().cget("-padding"), "24");

    // Shrunk to the minimum, header and footer keep their height.
    const std::string header_height = eval("winfo height " + window->children()[0]->path());
    eval("wm geometry . 780x540");
    ASSERT_TRUE(sized(780, 540));
    EXPECT_EQ(eval("winfo height " + window->children()[0]->path()), header_height);

    const std::string artifacts = std::string(ARTIFACTS_DIR);
    std::filesystem::create_directories(artifacts);
    eval("wm geometry . 1000x760+0+0");
    ASSERT_TRUE(sized(1000, 760));
    const std::string shot = "import -display " + std::string(std::getenv("DISPLAY")) + " -window root -crop 1000x760+0+0 " +
                             artifacts + "/main_window.png 2>/dev/null";
    if (std::system("command -v import >/dev/null") == 0) {
        EXPECT_EQ(std::system(shot.c_str()), 0);
    }
}

TEST_F(WindowTest, LogoAndDonateOpenTheirPages)
{
    open();
    tk::Widget* donate = find_text(*window, "ادعمنا 💛");
    ASSERT_NE(donate, nullptr);
    donate->call({"invoke"});
    EXPECT_EQ(opened_urls, std::vector<std::string>{"https://brelvane.example/donate"});

    test::write_file(common::CACHE(), R"({"links": [], "donate_url": "https://newer.example/give"})");
    donate->call({"invoke"});
    EXPECT_EQ(opened_urls.back(), "https://newer.example/give") << "the donate URL of the moment of the click";
}

TEST_F(WindowTest, LogoSizeFollowsTheScreensScaling)
{
    open();
    // The scaling belongs to the display, which later windows of this process share.
    const std::string scaling = eval("tk scaling");
    const std::pair<double, int> cases[] = {{96, 34}, {144, 51}, {192, 68}, {120, 34}, {168, 51}};
    for (const auto& [ppi, size] : cases) {
        eval("tk scaling " + std::to_string(ppi / 72.0));
        const std::shared_ptr<tk::Photo> mark = common::brand_image(*window, "mark");
        ASSERT_TRUE(mark) << ppi;
        EXPECT_EQ(mark->height(), size) << ppi;
    }
    EXPECT_FALSE(common::brand_image(*window, "no-such-kind"));
    eval("tk scaling " + scaling);
}

TEST_F(WindowTest, RenderTwiceLeavesOnePage)
{
    open();
    const std::string once = eval("winfo children " + window->content().path());
    window->render();
    window->render();
    const std::string inner = eval("winfo parent " + window->content().path());
    EXPECT_TRUE(pump_until([&] { return window->interp().split_list(eval("winfo children " + inner)).size() == 1; }, 2s))
        << "the pages before are gone";
    const std::string thrice = eval("winfo children " + window->content().path());
    EXPECT_EQ(window->interp().split_list(thrice).size(), window->interp().split_list(once).size());
    EXPECT_NE(thrice, once) << "a page built anew";
    EXPECT_EQ(window->content().children().size(), window->interp().split_list(thrice).size());
    std::vector<tk::Widget*> titles;
    collect(window->content(), "النسخ الاحتياطي التلقائي", titles);
    EXPECT_EQ(titles.size(), 1u);
}

TEST_F(WindowTest, NewerVersionShowsTheButtonAndOffersTheDownload)
{
    peer.answer(version, {200, test::read_file(std::string(FIXTURES_DIR) + "/wordpress/version.response.json")});
    open();
    ASSERT_TRUE(pump_until([&] { return find_text(*window, "⬆ تحديث جديد") != nullptr; }, 5s)) << "the button comes";
    tk::Widget* button = find_text(*window, "⬆ تحديث جديد");
    EXPECT_EQ(button->cget("-style"), "Accent.TButton");
    button->call({"invoke"});
    ASSERT_EQ(shown_messages.size(), 1u);
    EXPECT_NE(shown_messages[0].find("(1.2) — إنت عندك 1.1."), std::string::npos);
    EXPECT_NE(shown_messages[0].find("الجديد:"), std::string::npos);
    EXPECT_TRUE(opened_urls.empty()) << "answered no";
    message_answer = "yes";
    button->call({"invoke"});
    EXPECT_EQ(opened_urls, std::vector<std::string>{peer.site() + "/?bv_get=FolderShelter"});
}

TEST_F(WindowTest, SlowAnswersInsideAndOutsideTheWaitingTime)
{
    // Inside: the site answers a second before the time-out, within the polling window
    // (15.8 s); the window looks 800 ms after it opened and every 500 ms after that.
    peer.answer(version, {200, R"({"ok": true, "version": "2"})", version_timeout - 1s});
    open();
    EXPECT_TRUE(pump_until([&] { return find_text(*window, "⬆ تحديث جديد") != nullptr; }, version_timeout))
        << "the button comes within the waiting time";
    window.reset();

    // Outside: half a second after the time-out the request has been given up, while the
    // window still looks for its result. A fixed wait past the answer and two of the
    // window's looks (every 500 ms): no button may come.
    peer.answer(version, {200, R"({"ok": true, "version": "2"})", version_timeout + 500ms});
    open();
    pump(version_timeout + 1500ms);
    EXPECT_EQ(find_text(*window, "⬆ تحديث جديد"), nullptr);
}

TEST_F(WindowTest, SameVersionShowsNoButton)
{
    peer.answer(version, {200, R"({"ok": true, "version": "1.1"})"});
    open();
    // A fixed wait past the answer and the window's first look at it (800 ms): no button may come.
    pump(1500ms);
    EXPECT_EQ(find_text(*window, "⬆ تحديث جديد"), nullptr);
}

TEST_F(WindowTest, FooterRedrawsOnceAfterTheRefresh)
{
    // The page comes a second before the time-out.
    peer.answer(page, {200, test::read_file(std::string(FIXTURES_DIR) + "/wordpress/links-page.response.json"),
                       page_timeout - 1s});
    open();
    EXPECT_EQ(find_text(*window, "فيسبوك"), nullptr);
    ASSERT_TRUE(pump_until([&] { return find_text(*window, "فيسبوك") != nullptr; }, 6s)) << "the refreshed links show";
    EXPECT_EQ(find_text(*window, "فيسبوك")->cget("-fg"), theme::MUTED);
}

TEST_F(WindowTest, FooterLinksThatDoNotFitGoBehindAButton)
{
    std::string links;
    for (int i = 1; i <= 10; ++i)
        links += std::string(i > 1 ? ", " : "") + "[\"رابط رقم " + std::to_string(i) + " طويل شوية\", \"https://l" +
                 std::to_string(i) + ".example\"]";
    test::write_file(common::CACHE(), "{\"links\": [" + links + "], \"donate_url\": \"\"}");
    open();
    ASSERT_TRUE(pump_until([&] { return find_text(*window, "…") != nullptr; }, 5s)) << "the links are laid out";
    tk::Widget* more = find_text(*window, "…");
    tk::Widget& box = *more->parent();
    tk::Widget& bar = *box.parent();
    const auto right_edge = [&](tk::Widget& w) { return std::stoi(eval("winfo x " + w.path())) + std::stoi(eval("winfo width " + w.path())); };
    // The links shown are the first of the list, and end before the rights lines begin.
    const std::vector<std::string> shown = window->interp().split_list(eval("pack slaves " + box.path()));
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(tk::logical_text(eval(shown.front() + " cget -text")), "رابط رقم 1 طويل شوية");
    EXPECT_EQ(shown.back(), more->path());
    int rights_begin = std::stoi(eval("winfo width " + bar.path()));
    for (const auto& child : bar.children())
        if (child.get() != &box)
            rights_begin = std::min(rights_begin, std::stoi(eval("winfo x " + child->path())));
    EXPECT_LE(right_edge(box), rights_begin);

    // The button lists the rest, in order, and each opens its page.
    tk::Widget& menu = *more->children().front();
    const int rest = std::stoi(eval(menu.path() + " index end")) + 1;
    EXPECT_EQ(shown.size() - 1 + rest, 10u);
    EXPECT_EQ(tk::logical_text(eval(menu.path() + " entrycget end -label")), "رابط رقم 10 طويل شوية");
    eval(menu.path() + " invoke end");
    EXPECT_EQ(opened_urls, std::vector<std::string>{"https://l10.example"});

    // Wider, more of them fit.
    eval("wm geometry . 1250x760");
    EXPECT_TRUE(pump_until([&] { return window->interp().split_list(eval("pack slaves " + box.path())).size() > shown.size(); },
                           5s));
}

TEST_F(WindowTest, PageScrollsAtTheSmallestSize)
{
    open();
    eval("wm geometry . 780x540+0+0");
    ASSERT_TRUE(sized(780, 540));
    tk::Widget& content = window->content();
    tk::Widget& canvas = *content.parent()->parent();
    ASSERT_EQ(canvas.tk_command(), "canvas");
    const int view = std::stoi(eval("winfo height " + canvas.path()));
    const int page_height = std::stoi(eval("winfo reqheight " + content.path()));
    EXPECT_GT(page_height, view) << "the page needs more room than the window has";
    EXPECT_EQ(std::stoi(eval("winfo height " + content.path())), page_height) << "nothing of the page is squeezed";
    EXPECT_TRUE(test::screenshot(window->interp(), ".", "page_780x540.png"));

    // Scrolled to the end, the result box shows whole inside the view.
    eval(canvas.path() + " yview moveto 1");
    ASSERT_TRUE(pump_until([&] { return std::stod(window->interp().split_list(eval(canvas.path() + " yview")).at(0)) > 0; }, 2s))
        << "scrolled";
    std::vector<tk::Widget*> boxes;
    for (const auto& child : content.children())
        if (child->tk_command() == "text")
            boxes.push_back(child.get());
    ASSERT_EQ(boxes.size(), 1u);
    const auto root_y = [&](tk::Widget& w) { return std::stoi(eval("winfo rooty " + w.path())); };
    const int box_bottom = root_y(*boxes[0]) + std::stoi(eval("winfo height " + boxes[0]->path()));
    EXPECT_LE(box_bottom, root_y(canvas) + view);
    EXPECT_GE(root_y(*boxes[0]), root_y(canvas));
    EXPECT_TRUE(test::screenshot(window->interp(), ".", "page_780x540_scrolled.png"));

    // Taller than the page, the window gives the page all its height.
    eval("wm geometry . 1000x1000");
    ASSERT_TRUE(sized(1000, 1000));
    EXPECT_EQ(std::stoi(eval("winfo height " + content.path())), std::stoi(eval("winfo height " + canvas.path())));
    EXPECT_GT(std::stoi(eval("winfo height " + content.path())), page_height);
}

TEST_F(WindowTest, FooterIgnoresARefreshThatTimedOut)
{
    // The page comes half a second after the time-out.
    peer.answer(page, {200, test::read_file(std::string(FIXTURES_DIR) + "/wordpress/links-page.response.json"),
                       page_timeout + 500ms});
    open();
    // A fixed wait past the late answer and two of the footer's looks at the refresh (every
    // 500 ms): the links it brings may not show.
    pump(page_timeout + 1500ms);
    EXPECT_EQ(find_text(*window, "فيسبوك"), nullptr);
}

// Counts the widgets made while it lives, whatever made them.
class MadeWidgets {
public:
    MadeWidgets() : theirs_(tk::hooks().before_create)
    {
        tk::hooks().before_create = [this](const tk::Widget& parent, std::string_view command, tk::Options& options) {
            ++count;
            if (theirs_)
                theirs_(parent, command, options);
        };
    }
    ~MadeWidgets() { tk::hooks().before_create = theirs_; }
    MadeWidgets(const MadeWidgets&) = delete;
    MadeWidgets& operator=(const MadeWidgets&) = delete;

    int count = 0;

private:
    decltype(tk::Hooks::before_create) theirs_;
};

// Closed while the update check and the links refresh wait on the site: the window goes at
// once; the two requests end afterwards on their own, and what they bring reaches nothing
// of the closed window; the process goes on as before.
TEST_F(WindowTest, ClosingWithRequestsInFlight)
{
    // Both answers come half a second before their time-outs.
    peer.answer(version, {200, R"({"ok": true, "version": "2"})", version_timeout - 500ms});
    peer.answer(page, {200, test::read_file(std::string(FIXTURES_DIR) + "/wordpress/links-page.response.json"),
                       page_timeout - 500ms});
    open();
    ASSERT_TRUE(pump_until([&] { return peer.hits(version) == 1 && peer.hits(page) == 1; }, 2s)) << "both requests out";
    ASSERT_FALSE(test::exists(common::CACHE())) << "the links page is still to come";

    {
        const MadeWidgets made;
        window->destroy();
        EXPECT_FALSE(window->exists());
        // The closed window's event loop runs on while the answers come.
        EXPECT_TRUE(pump_until([&] { return test::exists(common::CACHE()); }, 5s))
            << "the refresh ends, and keeps the links it got";
        // A fixed wait past the answers and the window's looks at them (every 500 ms): nothing
        // may come of them on the closed window.
        pump(1000ms);
        EXPECT_EQ(made.count, 0) << "widgets made for the closed window";
    }
    window.reset();

    // The process goes on: a new window shows the links the refresh kept.
    open();
    EXPECT_NE(find_text(*window, "فيسبوك"), nullptr);
}

// "Open with" in a file manager starts a PDF tool with the file as its first argument.
TEST_F(WindowTest, PdfToolStartsWithTheFileItIsGiven)
{
    const std::string pdf = home / "عقد.pdf";
    test::make_pdf(pdf, {.pages = 4, .links = false, .shared_image = false, .user_password = ""});
    const std::pair<std::string, bool> cases[] = {
        {pdf, true},
        {home / "missing.pdf", false},
        {home.path(), false},
        {"--backup", false},
    };
    for (const auto& [argument, chosen] : cases) {
        window = std::make_unique<standalone::ToolWindow>(standalone::tool_info<tools_files::PageCutter>({argument}));
        // The count comes from a worker thread: wait for it where one is expected; elsewhere a
        // fixed wait past the worker's first hand-over (120 ms) shows that none comes.
        const bool counted =
            pump_until([&] { return find_text(*window, "الملف فيه 4 صفحات") != nullptr; }, chosen ? 5s : 500ms);
        EXPECT_EQ(counted, chosen) << argument;
        window.reset();
    }
}

}  // namespace
