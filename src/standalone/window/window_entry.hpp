#pragma once
// What the programs of the family do in main: start the shell, then run the tool.

#include "common/window/window_startup.hpp"
#include "platform/app_paths.hpp"
#include "standalone/entry.hpp"
#include "standalone/window/run.hpp"
#include "standalone/window/start_failure.hpp"

namespace standalone {

/// main of a program that holds everything itself.
template <Tool T>
int main_of(int argc, char** argv)
{
    if (!started_up(common::start_up, tell_start_failure))
        return 1;
    return run<T>(platform::command_line_args(argc, argv));
}

}  // namespace standalone
