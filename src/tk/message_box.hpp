#pragma once
// Tk's message boxes, behind a seam so tests can answer them.

#include <string>

#include "tk/value.hpp"
#include "tk/widget.hpp"

namespace tk {

/// Shows tk_messageBox with `options` (-type, -icon, -title, -message, -parent) and gives
/// the button pressed ("ok", "yes", "no", ...).
std::string message_box(Widget& widget, Options options);

/// The function behind message_box. Tests put an answering machine in its place.
using MessageBoxFn = std::string (*)(Widget& widget, const Options& options);
/// Puts `fn` behind message_box; gives the function that was there.
MessageBoxFn replace_message_box(MessageBoxFn fn);

}  // namespace tk
