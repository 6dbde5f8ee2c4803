#include "helpers/window/system.hpp"

#include "tk/message_box.hpp"

namespace helpers {

void error_box(tk::Widget& parent, const std::string& message)
{
    tk::message_box(parent, {{"-icon", "error"}, {"-title", "غلط"}, {"-message", message}});
}

void info_box(tk::Widget& parent, const std::string& message)
{
    tk::message_box(parent, {{"-icon", "info"}, {"-title", "تمام"}, {"-message", message}});
}

bool ask(tk::Widget& parent, const std::string& title, const std::string& msg)
{
    return tk::message_box(parent, {{"-type", "yesno"}, {"-icon", "question"}, {"-title", title}, {"-message", msg}}) ==
           "yes";
}

}  // namespace helpers
