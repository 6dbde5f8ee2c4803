#include "platform/autostart.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/text/desktop_entry.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {
namespace {

std::filesystem::path autostart_file(const std::string& name)
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else
        base = std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.config";
    return fs_path(base) / "autostart" / fs_path(name + ".desktop");
}

}  // namespace

bool autostart_exists(const std::string& name)
{
    std::error_code ec;
    return std::filesystem::exists(autostart_file(name), ec);
}

void write_autostart(const std::string& name, const std::string& program, const std::vector<std::string>& args)
{
    const std::filesystem::path file = autostart_file(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << desktop_exec(program, args)
        << "\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
    out.close();
    if (!out)
        throw std::system_error(errno ? errno : EIO, std::generic_category(), utf8_string(file));
}

void remove_autostart(const std::string& name)
{
    std::error_code ec;
    std::filesystem::remove(autostart_file(name), ec);
}

}  // namespace platform
