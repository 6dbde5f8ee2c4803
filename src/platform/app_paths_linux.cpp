#include "platform/app_paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::string home_folder()
{
    std::string home = environment_variable("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return ".";
}

}  // namespace

std::string environment_variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string system_app_data_base()
{
    // The XDG rules ignore a relative value.
    if (std::string xdg = environment_variable("XDG_CONFIG_HOME"); !xdg.empty() && xdg.front() == '/')
        return xdg;
    return home_folder() + "/.config";
}

std::string executable_path()
{
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return "";
        // readlink cuts silently and adds no terminator: a completely filled buffer may be
        // truncated, so 4096 bytes grow to 8192 and so on.
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> command_line_args(int argc, char** argv)
{
    // With argc 0 the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace platform
