#pragma once

#include <string>

namespace tk {

/// What a binding learns of its event (Tk's %W %x %y %X %Y %D %K %w %h).
struct Event {
    std::string widget;  ///< path name of the window the event happened in
    int x = 0, y = 0;    ///< position in that window
    int x_root = 0, y_root = 0;
    int delta = 0;  ///< mouse wheel rotation
    std::string keysym;
    int width = 0, height = 0;
};

}  // namespace tk
