#pragma once
// The program's own message and password boxes, right to left with Arabic buttons on
// every system, in the window's palette: the system's box on an English Windows reads
// left to right with English buttons, whatever the message's language.

#include <optional>
#include <string>

#include "tk/value.hpp"
#include "tk/widget.hpp"

namespace common {

/// The program's box with tk_messageBox's `options` (-type, -icon, -title, -message,
/// -parent, -default): the icon at the right, the message beside it wrapped in its
/// logical order, the buttons mirrored as in an Arabic Windows. Modal to the window of
/// `widget` until a button answers; gives the button as tk_messageBox names it ("ok",
/// "yes", "no", ...).
std::string own_message_box(tk::Widget& widget, const tk::Options& options);

/// Makes tk::message_box show the program's own box from now on.
void use_own_message_box();

/// Asks for a password in the program's own box, modal to the window of `widget`: the
/// `message` at the right, `warning` (when not empty) above it, an entry that shows dots,
/// "موافق" (Enter) and "إلغاء" (Escape). Gives the password, or nothing when cancelled;
/// the entry is emptied before the box goes.
std::optional<std::string> ask_password(tk::Widget& widget, const std::string& title, const std::string& message,
                                        const std::string& warning = "");

}  // namespace common
