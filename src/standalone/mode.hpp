#pragma once
// The command-line dispatch: one mode per process, picked by the first argument alone.
// Needs no widget layer, so the window-less run can read it.

#include <string>
#include <vector>

#include "standalone/headless_line.hpp"
#include "standalone/tool.hpp"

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
        if (args[0] == HEADLESS_OPTION)
            return Mode::Headless;
    }
    return Mode::Window;
}

}  // namespace standalone
