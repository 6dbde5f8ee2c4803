// The PDF compression tool's own program.

#include <exception>
#include <iostream>

#include "common/shell_startup.hpp"
#include "platform/app_paths.hpp"
#include "standalone/run.hpp"
#include "tools_files/page_squeeze.hpp"

int main(int argc, char** argv)
{
    try {
        common::start_up();
    } catch (const std::exception& e) {
        std::cerr << "معرفتش أجهز فولدر البيانات: " << e.what() << "\n";
        return 1;
    }
    return standalone::run<tools_files::PageSqueeze>(platform::command_line_args(argc, argv));
}
