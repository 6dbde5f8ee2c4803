#include "platform/app_paths.hpp"

#include <windows.h>
#include <shellapi.h>

#include "platform/wide_text_win32.hpp"

namespace platform {

std::string environment_variable(const char* name)
{
    const std::wstring wide_name = wide_from_utf8(name);
    DWORD needed = GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (needed == 0)
        return "";
    std::wstring value(needed, L'\0');
    DWORD written = GetEnvironmentVariableW(wide_name.c_str(), value.data(), needed);
    value.resize(written);
    return utf8_from_wide(value);
}

std::string system_app_data_base()
{
    if (std::string profile = environment_variable("USERPROFILE"); !profile.empty())
        return profile;
    return environment_variable("HOMEDRIVE") + environment_variable("HOMEPATH");
}

std::string executable_path()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return "";
        // A path that does not fit is cut and reported as the full buffer size, so only a smaller
        // count proves it whole.
        if (n < buffer.size()) {
            buffer.resize(n);
            return utf8_from_wide(buffer);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::vector<std::string> command_line_args(int, char**)
{
    // argv holds the ANSI code page's text; the wide command line keeps Arabic names intact.
    return arguments_of(GetCommandLineW());
}

}  // namespace platform
