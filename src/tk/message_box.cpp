#include "tk/message_box.hpp"

#include <utility>

#include "tk/display_text.hpp"

namespace tk {
namespace {

std::string tk_message_box(Widget& widget, const Options& options)
{
    Options shown = options;
    for (Option& option : shown)
        if (option.name == "-message" && option.value.text())
            option.value = shown_text(*option.value.text());
    return widget.interp().call({"tk_messageBox"}, shown);
}

MessageBoxFn current = tk_message_box;

}  // namespace

std::string message_box(Widget& widget, Options options)
{
    return current(widget, options);
}

MessageBoxFn replace_message_box(MessageBoxFn fn)
{
    return std::exchange(current, fn);
}

}  // namespace tk
