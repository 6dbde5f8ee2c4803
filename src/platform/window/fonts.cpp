#include "platform/window/fonts.hpp"

#include <cstdlib>

namespace platform {

std::string windows_font_folder()
{
    const char* windir = std::getenv("WINDIR");
    return std::string(windir && *windir ? windir : "C:\\Windows") + "\\Fonts";
}

}  // namespace platform
