/*
 * Gives each GUI test a live Tk root, with recording functions in place of the title-bar call and
 * the message box. The constructors keep the functions they replace and the destructors put them
 * back, so one test leaves no recorder behind for the next. The recorders are plain functions and
 * so write to file-level state: a static list for title-bar requests and a pointer to the running
 * test's own list for messages. The free functions run the event loop, take pictures and search
 * the widget tree.
 */
#include "gui/tk_fixture.hpp"

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace test {
namespace {

void record(void*, std::uintptr_t window, std::uint32_t caption, bool redraw)
{
    title_bar_calls().push_back({window, caption, redraw});
}

// The messages of the running page test; message boxes are called with a plain function.
std::vector<std::string>* recorded_boxes = nullptr;

std::string record_box(tk::Widget&, const tk::Options& options)
{
    for (const tk::Option& o : options)
        if (o.name == "-message" && recorded_boxes)
            recorded_boxes->push_back(*o.value.text());
    return "ok";
}

void collect_of_kind(tk::Widget& w, std::string_view kind, std::vector<tk::Widget*>& found)
{
    for (const auto& child : w.children()) {
        // A match is still searched for further matches below it, while w itself is not tested.
        // The pointers are borrowed from the tree and die with their widgets.
        if (child->tk_command() == kind && child->exists())
            found.push_back(child.get());
        collect_of_kind(*child, kind, found);
    }
}

}  // namespace

void pump(tk::Root& root, std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    // A time of zero runs no update at all, unlike pump_until.
    while (std::chrono::steady_clock::now() < end) {
        root.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool pump_until(tk::Root& root, const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        root.update();
        if (condition())
            return true;
        // Tested after the condition, so one that comes true in the last pass still counts.
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool screenshot(tk::Interp& interp, const std::string& window, const std::string& name)
{
    if (std::system("command -v import >/dev/null") != 0)
        return true;
    // Lets pending layout finish, so that the geometry read below matches the screen.
    interp.call({"update"});
    const auto at = [&](const char* what) { return interp.call({"winfo", what, window}); };
    const std::string artifacts = ARTIFACTS_DIR;
    std::filesystem::create_directories(artifacts);
    const std::string command = "import -display " + std::string(std::getenv("DISPLAY")) + " -window root -crop " +
                                at("width") + "x" + at("height") + "+" + at("rootx") + "+" + at("rooty") + " " +
                                artifacts + "/" + name + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::vector<TitleBarCall>& title_bar_calls()
{
    static std::vector<TitleBarCall> calls;
    return calls;
}

TkTest::TkTest()
{
    theme::install();
    title_bar_calls().clear();
    // Swapped in before the root exists, so requests made during its creation are recorded too.
    previous_ = platform::replace_dark_caption(record);
    root = std::make_unique<tk::Root>();
}

TkTest::~TkTest()
{
    // The root goes first, while the recorder still catches whatever its teardown requests.
    root.reset();
    platform::replace_dark_caption(previous_);
}

std::vector<tk::Widget*> widgets_of_kind(tk::Widget& w, std::string_view kind)
{
    std::vector<tk::Widget*> found;
    collect_of_kind(w, kind, found);
    return found;
}

PageTest::PageTest()
{
    recorded_boxes = &boxes;
    previous_box_ = tk::replace_message_box(record_box);
    eval("wm geometry . 1000x760+0+0");
    content = &root->add<tk::ttk::Frame>({{"-padding", 24}});
    content->pack({{"-fill", "both"}, {"-expand", 1}});
}

PageTest::~PageTest()
{
    tk::replace_message_box(previous_box_);
    // The list is destroyed right after this body, and the pointer must not outlive it.
    recorded_boxes = nullptr;
}

}  // namespace test
