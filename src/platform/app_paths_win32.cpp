/*
 * Finds the base folder, executable path and arguments through the wide Windows calls, handing all
 * text back as UTF-8. A base set through use_app_data_base() outranks the environment.
 */
#include "platform/app_paths.hpp"

#include <windows.h>
#include <shellapi.h>

#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

std::string env(const wchar_t* name)
{
    // The size asked for here counts the terminator, while the later call returns the length
    // without it: for "C:\A" they are 5 and 4, so the resize drops the extra character.
    DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0)
        return "";
    std::wstring value(needed, L'\0');
    DWORD written = GetEnvironmentVariableW(name, value.data(), needed);
    value.resize(written);
    return utf8_from_wide(value);
}

std::string& chosen_base()
{
    static std::string base;
    return base;
}

}  // namespace

void use_app_data_base(const std::string& base)
{
    chosen_base() = base;
}

std::string app_data_base()
{
    if (!chosen_base().empty())
        return chosen_base();
    if (std::string appdata = env(L"APPDATA"); !appdata.empty())
        return appdata;
    if (std::string profile = env(L"USERPROFILE"); !profile.empty())
        return profile;
    return env(L"HOMEDRIVE") + env(L"HOMEPATH");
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
