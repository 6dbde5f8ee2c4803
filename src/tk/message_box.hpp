#pragma once
// The program's message boxes, behind a seam so tests can answer them.

#include <optional>
#include <string>

#include "tk/value.hpp"
#include "tk/widget.hpp"

namespace tk {

/// Shows the program's own box, right to left with Arabic buttons on every system, with
/// tk_messageBox's `options` (-type, -icon, -title, -message, -parent, -default) and
/// gives the button pressed as tk_messageBox names it ("ok", "yes", "no", ...).
std::string message_box(Widget& widget, Options options);

/// The function behind message_box. Tests put an answering machine in its place.
using MessageBoxFn = std::string (*)(Widget& widget, const Options& options);
/// Puts `fn` behind message_box; gives the function that was there.
MessageBoxFn replace_message_box(MessageBoxFn fn);

/// Asks for a password in the program's own box, modal to the window of `widget`: the
/// `message` at the right, `warning` (when not empty) above it, an entry that shows dots,
/// "موافق" (Enter) and "إلغاء" (Escape). Gives the password, or nothing when cancelled;
/// the entry is emptied before the box goes.
std::optional<std::string> ask_password(Widget& widget, const std::string& title, const std::string& message,
                                        const std::string& warning = "");

}  // namespace tk
