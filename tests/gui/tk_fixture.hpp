#pragma once
// A real Tk root on the test display, with the theme installed and the title-bar
// requests recorded instead of sent.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window/title_bar.hpp"
#include "theme/translate.hpp"
#include "tk/classic.hpp"
#include "tk/message_box.hpp"
#include "tk/themed.hpp"
#include "tk/widget.hpp"

namespace test {

struct TitleBarCall {
    std::uintptr_t window;
    std::uint32_t caption;
    bool redraw;
};

/// Runs the event loop of `root` for `time`: for the waits that show that something does
/// not happen within it.
void pump(tk::Root& root, std::chrono::milliseconds time);

/// Runs the event loop of `root` until `condition` holds or `limit` has passed; true when
/// it holds. The event loop runs at least once, so what is due at once has happened first.
bool pump_until(tk::Root& root, const std::function<bool()>& condition, std::chrono::milliseconds limit);

/// Saves what the screen shows of `window` (a Tk path) as `name` in the artifacts folder;
/// true when a picture was taken or the picture tool is not installed.
bool screenshot(tk::Interp& interp, const std::string& window, const std::string& name);

/// Every dark_caption request since the fixture started.
std::vector<TitleBarCall>& title_bar_calls();

class TkTest : public ::testing::Test {
protected:
    TkTest();
    ~TkTest() override;

    /// The value Tk holds for `option` of `widget`.
    std::string option(tk::Widget& widget, const std::string& option) { return widget.cget(option); }
    std::string eval(const std::string& script) { return root->interp().eval(script); }
    /// Runs the event loop until `condition` holds or `limit` has passed; true when it holds.
    bool pump_until(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        return test::pump_until(*root, condition, limit);
    }

    platform::DarkCaptionFn previous_;
    std::unique_ptr<tk::Root> root;
};

/// Every widget under `w` made by `kind` (e.g. "ttk::entry") and still there, in the order
/// they were made.
std::vector<tk::Widget*> widgets_of_kind(tk::Widget& w, std::string_view kind);

/// A 1000x760 window with a padded frame, `content`, for a tool page; its message boxes
/// are answered "ok" at once and their messages kept in `boxes`.
class PageTest : public TkTest {
protected:
    PageTest();
    ~PageTest() override;

    std::vector<std::string> boxes;
    tk::ttk::Frame* content = nullptr;

private:
    tk::MessageBoxFn previous_box_;
};

}  // namespace test
