#pragma once
// Tk's message box, behind a seam so tests can answer it. The program's look puts its own
// box in the place of tk_messageBox through the hooks.

#include <string>

#include "tk/value.hpp"
#include "tk/widget.hpp"

namespace tk {

/// Shows a message box with tk_messageBox's `options` (-type, -icon, -title, -message,
/// -parent, -default), modal to the window of `widget`, and gives the button pressed as
/// tk_messageBox names it ("ok", "yes", "no", ...).
std::string message_box(Widget& widget, Options options);

/// The function behind message_box. Tests put an answering machine in its place.
using MessageBoxFn = std::string (*)(Widget& widget, const Options& options);
/// Puts `fn` behind message_box; gives the function that was there.
MessageBoxFn replace_message_box(MessageBoxFn fn);

}  // namespace tk
