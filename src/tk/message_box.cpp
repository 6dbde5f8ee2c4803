/*
 * Sends message box requests through a replaceable function, which by default prefers the
 * installed hook and falls back on tk_messageBox.
 */
#include "tk/message_box.hpp"

#include <algorithm>

#include "platform/seam.hpp"
#include "tk/hooks.hpp"

namespace tk {
namespace {

std::string shown_box(Widget& widget, const Options& options)
{
    if (hooks().message_box)
        return hooks().message_box(widget, options);
    // Without -parent Tk would attach the box to the main window, so the widget's path is added; a
    // caller's own -parent stays.
    Options with_parent = options;
    if (std::none_of(options.begin(), options.end(), [](const Option& o) { return o.name == "-parent"; }))
        with_parent.push_back({"-parent", widget.path()});
    return widget.interp().call({"tk_messageBox"}, with_parent);
}

platform::Seam<MessageBoxFn> current{shown_box};

}  // namespace

std::string message_box(Widget& widget, Options options)
{
    return current(widget, options);
}

MessageBoxFn replace_message_box(MessageBoxFn fn)
{
    return current.replace(fn);
}

}  // namespace tk
