#include "standalone/window/start_failure.hpp"

#include <iostream>

#include "common/window/window_setup.hpp"
#include "platform/window/desktop.hpp"
#include "tk/message_box.hpp"
#include "tk/widget.hpp"
#include "tk/window_commands.hpp"

namespace standalone {

void tell_start_failure(const std::string& message)
{
    std::cerr << message << "\n";
    try {
        tk::Root root;
        tk::wm_withdraw(root.interp(), root.path());
        common::apply_style(root);
        tk::message_box(root, {{"-icon", "error"}, {"-title", "غلط"}, {"-message", message}});
    } catch (const tk::Error&) {
        platform::tell_without_window("غلط", message);
    }
}

}  // namespace standalone
