#include <cstdlib>
#include <filesystem>

#include "platform/window/fonts.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {

std::string find_font_file(const std::string& name)
{
    const std::filesystem::path file = fs_path(windows_font_folder()) / fs_path(name);
    std::error_code ec;
    return std::filesystem::exists(file, ec) ? utf8_string(file) : "";
}

std::string default_font_file()
{
    // Segoe UI draws Arabic and ships with every Windows this program runs on.
    return utf8_string(fs_path(windows_font_folder()) / "segoeui.ttf");
}

}  // namespace platform
