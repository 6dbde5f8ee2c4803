#pragma once

#include <string>

#include "tk/classic.hpp"
#include "tk/themed.hpp"

namespace helpers {

/// A frame whose content (`inner`) scrolls vertically, by the scrollbar or the mouse wheel
/// anywhere over it.
class ScrollFrame : public tk::ttk::Frame {
public:
    using tk::ttk::Frame::Frame;

    tk::Canvas* canvas = nullptr;
    tk::ttk::Frame* inner = nullptr;
    std::string win;  ///< the canvas item that shows `inner`

    /// Scrolls by a wheel event of `delta` (120 a notch) over `widget_path`, when that
    /// widget is this frame or inside it.
    void _wheel(const std::string& widget_path, int delta);

protected:
    void built() override;
};

}  // namespace helpers
