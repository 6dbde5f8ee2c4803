#pragma once
// What every program of the family does in main: start the shell, then run the tool.

#include <exception>
#include <iostream>

#include "common/shell_startup.hpp"
#include "platform/app_paths.hpp"
#include "standalone/run.hpp"

namespace standalone {

template <Tool T>
int main_of(int argc, char** argv)
{
    try {
        common::start_up();
    } catch (const std::exception& e) {
        std::cerr << "معرفتش أجهز فولدر البيانات: " << e.what() << "\n";
        return 1;
    }
    return run<T>(platform::command_line_args(argc, argv));
}

}  // namespace standalone
