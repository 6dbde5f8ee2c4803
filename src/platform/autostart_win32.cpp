#include "platform/autostart.hpp"

#include <windows.h>

#include <system_error>

#include "platform/text/command_line.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

const wchar_t* const RUN_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

bool autostart_exists(const std::string& name)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    const bool found = RegQueryValueExW(key, wide_from_utf8(name).c_str(), nullptr, nullptr, nullptr, nullptr) ==
                       ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

void write_autostart(const std::string& name, const std::string& program, const std::vector<std::string>& args)
{
    HKEY key = nullptr;
    const LSTATUS opened = RegCreateKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (opened != ERROR_SUCCESS)
        throw std::system_error(static_cast<int>(opened), std::system_category(), "Run key");
    std::string command = quote_windows_argument(program, true);
    for (const std::string& arg : args)
        command += " " + quote_windows_argument(arg);
    const std::wstring data = wide_from_utf8(command);
    const LSTATUS written =
        RegSetValueExW(key, wide_from_utf8(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (written != ERROR_SUCCESS)
        throw std::system_error(static_cast<int>(written), std::system_category(), name);
}

void remove_autostart(const std::string& name)
{
    HKEY key = nullptr;
    const LSTATUS opened = RegCreateKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (opened != ERROR_SUCCESS)
        throw std::system_error(static_cast<int>(opened), std::system_category(), "Run key");
    RegDeleteValueW(key, wide_from_utf8(name).c_str());  // a value that is not there is fine
    RegCloseKey(key);
}

}  // namespace platform
