/*
 * Converts text between UTF-8 and UTF-16 and splits a command line into UTF-8 arguments. Each
 * conversion calls the system twice, first to measure and then to fill a string of that size.
 */
#include "platform/wide_text_win32.hpp"

#include <windows.h>
#include <shellapi.h>

namespace platform {

std::wstring wide_from_utf8(const std::string& utf8)
{
    // The system call treats a length of zero as an error, so empty text is answered here.
    if (utf8.empty())
        return L"";
    // With an explicit length no terminator is counted: the two bytes of "é" give n = 1.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string utf8_from_wide(const std::wstring& wide)
{
    if (wide.empty())
        return "";
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
    return utf8;
}

std::vector<std::string> arguments_of(const std::wstring& line)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::string> args;
    if (!words)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(utf8_from_wide(words[i]));
    // The array and its strings are one block, freed by this single call.
    LocalFree(words);
    return args;
}

}  // namespace platform
