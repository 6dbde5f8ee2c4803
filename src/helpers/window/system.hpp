#pragma once
// The system's file manager, wastebasket, elevation and message boxes, for tool pages.

#include <string>

#include "platform/window/desktop.hpp"
#include "tk/widget.hpp"

namespace helpers {

// The operations of the desktop are the platform layer's own, under the same names.
using platform::admin_cmd;
using platform::is_admin;
using platform::open_path;
using platform::recycle;
using platform::run_as_admin;
using platform::show_in_folder;

/// The error box, titled "غلط", shown before any work starts.
void error_box(tk::Widget& parent, const std::string& message);
/// The information box, titled "تمام".
void info_box(tk::Widget& parent, const std::string& message);
/// A yes/no question; true for yes.
bool ask(tk::Widget& parent, const std::string& title, const std::string& msg);

}  // namespace helpers
