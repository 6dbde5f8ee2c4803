#pragma once
// Where the look of the program plugs into the widget layer. Every slot is empty until
// the theme (or, for the message box, the shell) installs it; the layer calls each one
// at the moment its comment names.

#include <functional>
#include <string>
#include <string_view>

#include "tk/value.hpp"

namespace tk {

class Widget;
class Root;

struct Hooks {
    /// Rewrites every option list just before Tk receives it: widget creation, configure,
    /// canvas items, text tags, menu entries and listbox items.
    std::function<void(const Widget& widget, Options& options)> filter;
    /// Adds creation options for a new widget made with Tk command `command` under `parent`.
    std::function<void(const Widget& parent, std::string_view command, Options& options)> before_create;
    /// Runs once a new widget exists in Tk.
    std::function<void(Widget& widget)> after_create;
    /// Runs right after a root window is created.
    std::function<void(Root& root)> root_created;
    /// Rewrites the options of a themed Treeview's tag.
    std::function<void(const Widget& treeview, Options& options)> treeview_tag;
    /// Shows a message box in the place of tk_messageBox and gives the button pressed.
    std::function<std::string(Widget& widget, const Options& options)> message_box;
};

/// The process's hooks.
Hooks& hooks();

}  // namespace tk
