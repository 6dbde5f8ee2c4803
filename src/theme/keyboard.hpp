#pragma once
// The keys every window of the family answers the same way.

#include "tk/widget.hpp"

namespace theme {

/// Enter presses the focused button as Space does; Tab leaves a text box as it leaves
/// every other widget, and walks each window in reading order (right to left, top to
/// bottom).
void keyboard(tk::Root& root);

}  // namespace theme
