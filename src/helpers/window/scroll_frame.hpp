#pragma once

#include <string>

#include "tk/classic.hpp"
#include "tk/themed.hpp"

namespace helpers {

/// A frame whose content (`inner`) scrolls vertically, by the scrollbar or the mouse wheel
/// anywhere over it. The content takes the frame's width, and its height when it needs
/// no more: only content taller than the frame scrolls.
class ScrollFrame : public tk::ttk::Frame {
public:
    using tk::ttk::Frame::Frame;

    tk::Canvas* canvas = nullptr;
    tk::ttk::Frame* inner = nullptr;
    std::string win;  ///< the canvas item that shows `inner`

    /// Sizes the content to the frame again; call it after the content was built anew.
    void fit();
    /// Scrolls by a wheel event of `delta` (120 a notch) over `widget_path`, when that
    /// widget is this frame or inside it.
    void _wheel(const std::string& widget_path, int delta);
    /// Scrolls the content so that all of `widget_path` shows, when it is inside it.
    void show(const std::string& widget_path);

protected:
    void built() override;
};

}  // namespace helpers
