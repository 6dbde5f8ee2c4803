#pragma once
// The command-line dispatch: one mode per process, picked by the first argument alone.

#include <string>
#include <string_view>
#include <vector>

#include "standalone/tool.hpp"
#include "standalone/tool_window.hpp"

namespace standalone {

enum class Mode { Background, Headless, Window };

/// The mode that `args` (the arguments after the program's path) select for tool T.
/// The switches match exactly: no other letter case, no other spelling.
template <Tool T>
Mode choose_mode(const std::vector<std::string>& args)
{
    if (args.empty())
        return Mode::Window;
    if constexpr (HasBackground<T>) {
        if (args[0] == "--background")
            return Mode::Background;
    }
    if constexpr (HasHeadless<T>) {
        if (args[0] == "--backup")
            return Mode::Headless;
    }
    return Mode::Window;
}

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
    return open_window(tool_info<T>());
}

}  // namespace standalone
