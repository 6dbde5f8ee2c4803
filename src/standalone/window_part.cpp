#include "standalone/window_part.hpp"

#include <iostream>

#include "common/system_errors.hpp"

namespace standalone {
namespace {

using WindowMain = int (*)(int, char**);

}  // namespace

int run_window_part(const std::string& name, int argc, char** argv)
{
    WindowMain window_main = nullptr;
    try {
        window_main = reinterpret_cast<WindowMain>(
            platform::load_part_function(platform::part_path(name), WINDOW_PART_MAIN_NAME));
    } catch (const std::exception& e) {
        std::cerr << "معرفتش أفتح الشباك: " << common::error_text(e) << "\n";
        return 1;
    }
    return window_main(argc, argv);
}

}  // namespace standalone
