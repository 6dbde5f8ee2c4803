#include "standalone/window_part.hpp"

#include <filesystem>
#include <iostream>

#include "platform/app_paths.hpp"
#include "platform/utf8_path.hpp"

namespace standalone {
namespace {

using WindowMain = int (*)(int, char**);

}  // namespace

std::string part_path(const std::string& name)
{
    const std::filesystem::path exe_dir = platform::fs_path(platform::executable_path()).parent_path();
    const std::filesystem::path file = platform::fs_path(platform::part_file_name(name));
    std::error_code ec;
    if (std::filesystem::is_regular_file(exe_dir / file, ec))
        return platform::utf8_string(exe_dir / file);
    return platform::utf8_string(exe_dir.parent_path() / "lib" / "quillnest" / file);
}

int run_window_part(const std::string& name, int argc, char** argv)
{
    WindowMain window_main = nullptr;
    try {
        window_main = reinterpret_cast<WindowMain>(
            platform::load_part_function(part_path(name), WINDOW_PART_MAIN_NAME));
    } catch (const std::exception& e) {
        std::cerr << "معرفتش أفتح الشباك: " << e.what() << "\n";
        return 1;
    }
    return window_main(argc, argv);
}

}  // namespace standalone
