#include "tk/message_box.hpp"

#include <utility>

namespace tk {
namespace {

std::string tk_message_box(Widget& widget, const Options& options)
{
    std::vector<Value> words{"tk_messageBox"};
    for (const Option& option : options) {
        words.emplace_back(option.name);
        words.push_back(option.value);
    }
    return widget.interp().call(words);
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
