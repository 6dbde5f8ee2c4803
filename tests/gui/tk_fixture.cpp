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

}  // namespace

void pump(tk::Root& root, std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
        root.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool screenshot(tk::Interp& interp, const std::string& window, const std::string& name)
{
    if (std::system("command -v import >/dev/null") != 0)
        return true;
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
    previous_ = platform::replace_dark_caption(record);
    root = std::make_unique<tk::Root>();
}

TkTest::~TkTest()
{
    root.reset();
    platform::replace_dark_caption(previous_);
}

}  // namespace test
