#pragma once
// What every root window of the family gets before its content.

#include "tk/widget.hpp"

namespace common {

/// The themed widget styles and the program's own message box; Tk errors reach the caller.
void apply_style(tk::Root& root);

/// The program's icon for `root` and every later toplevel: app.ico where Tk takes it,
/// else the brand mark. Nothing when app.ico is missing; a refused icon is silent.
void set_window_icon(tk::Root& root);

}  // namespace common
