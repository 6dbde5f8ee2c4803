#include "tk/message_box.hpp"

#include <utility>

namespace tk {
namespace {

std::string tk_message_box(Widget& widget, const Options& options)
{
    return widget.interp().call({"tk_messageBox"}, options);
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
