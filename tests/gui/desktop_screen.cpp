#include "gui/desktop_screen.hpp"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "platform/window/work_area.hpp"

namespace test {
namespace {

using namespace std::chrono_literals;

// A display number that no server on this machine holds.
int free_display()
{
    for (int n = 71; n < 200; ++n) {
        const std::string number = std::to_string(n);
        if (!exists("/tmp/.X11-unix/X" + number) && !exists("/tmp/.X" + number + "-lock"))
            return n;
    }
    throw std::runtime_error("no free X display number");
}

template <class Ready>
bool wait_until(Ready ready)
{
    for (int i = 0; i < 100; ++i) {
        if (ready())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// True once a window manager has published the work area with the panel taken off.
bool managed(Display* d, int height, int panel)
{
    const auto area = platform::work_area(d);
    return area && area->height == height - panel;
}

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};

}  // namespace

ScreenRect screen_rect(void* display, std::uintptr_t window)
{
    Display* d = static_cast<Display*>(display);
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(d, static_cast<Window>(window), &root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(d, static_cast<Window>(window), root, -static_cast<int>(border), -static_cast<int>(border), &x,
                          &y, &child);
    return {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
}

DesktopScreen::DesktopScreen(int width, int height, int panel)
{
    const int number = free_display();
    name_ = std::string(":").append(std::to_string(number));
    // Tk keeps its connection to a display until the process ends, and a server gone under
    // it ends the process: the server ends by itself once its last client has gone.
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const ProcessResult started = run_process(
        "/bin/sh",
        {"-c", "Xvfb " + name_ + " -screen 0 " + size + " -nolisten tcp -terminate >'" + home_ / "server.log" +
                   "' 2>&1 &"},
        {"PATH=" + std::string(std::getenv("PATH"))});
    if (started.status != 0)
        throw std::runtime_error("cannot start Xvfb: " + started.err);
    // The server ends when its last client goes: this one stays until Openbox is there.
    std::unique_ptr<Display, DisplayCloser> probe;
    if (!wait_until([&] { return (probe.reset(XOpenDisplay(name_.c_str())), probe != nullptr); }))
        throw std::runtime_error("Xvfb did not start on " + name_ + ": " + read_file(home_ / "server.log"));

    const std::string config = home_ / "rc.xml";
    write_file(config, "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                       "<margins><top>0</top><bottom>" + std::to_string(panel) +
                           "</bottom><left>0</left><right>0</right></margins>\n</openbox_config>\n");
    // Openbox keeps its session and cache files in the home folder: this object's own.
    const ScopedEnv display("DISPLAY", name_.c_str());
    const ScopedEnv home("HOME", home_.path().c_str());
    const ScopedEnv config_home("XDG_CONFIG_HOME", home_.path().c_str());
    const ScopedEnv cache_home("XDG_CACHE_HOME", home_.path().c_str());
    manager_ = std::make_unique<Child>("openbox", std::vector<std::string>{"--config-file", config, "--sm-disable"},
                                       home_ / "manager.log");
    if (!wait_until([&] { return managed(probe.get(), height, panel); }))
        throw std::runtime_error("Openbox did not manage " + name_ + ": " + read_file(home_ / "manager.log"));
}

DesktopScreen::~DesktopScreen() = default;

}  // namespace test
