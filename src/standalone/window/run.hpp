#pragma once
// Runs the mode that the first argument picks; the window modes need the widget layer.

#include <string>
#include <vector>

#include "platform/window/file_handover.hpp"
#include "standalone/mode.hpp"
#include "standalone/window/tool_window.hpp"

namespace standalone {

/// Runs the mode that `args` select for tool T and gives the process's exit status.
template <Tool T>
int run(const std::vector<std::string>& args)
{
    switch (choose_mode<T>(args)) {
    case Mode::Background:
        if constexpr (HasBackground<T>)
            return T::background();
        break;
    case Mode::Headless:
        if constexpr (HasHeadless<T>)
            return T::headless(std::vector<std::string>(args.begin() + 1, args.end()));
        break;
    case Mode::Window:
        break;
    }
    // Files chosen with others that an earlier start has: they go to its window.
    if constexpr (OpensFiles<T>) {
        if (!args.empty() && platform::hand_over_files(std::string(product_id<T>()), args))
            return 0;
    }
    return open_window(tool_info<T>(args));
}

}  // namespace standalone
