#pragma once
// A screen of a test's own with a window manager on it, as a person's desktop has.

#include <cstdint>
#include <memory>
#include <string>

#include "support/files.hpp"

namespace test {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Where X window `window` lies on the screen, its border included.
ScreenRect screen_rect(void* display, std::uintptr_t window);

/// An X server (Xvfb) of `width` x `height` with Openbox managing it, which keeps `panel`
/// pixels at the bottom for a panel as a laptop's desktop does. Openbox ends with the
/// object, the server once the last window connected to it has gone (at the latest with
/// the process).
class DesktopScreen {
public:
    DesktopScreen(int width, int height, int panel = 0);
    ~DesktopScreen();
    DesktopScreen(const DesktopScreen&) = delete;
    DesktopScreen& operator=(const DesktopScreen&) = delete;
    /// The display's name, e.g. ":71", for DISPLAY.
    const std::string& name() const { return name_; }

private:
    TempDir home_;
    std::string name_;
    std::unique_ptr<Child> manager_;
};

}  // namespace test
