/*
 * Builds the full path of a Windows program by joining a folder and a name with a backslash. Both
 * public functions hand one helper a folder query and a fixed fallback, and a non-empty
 * environment setting overrides either folder.
 */
#include "platform/system_programs_win32.hpp"

#include <windows.h>

#include <cstdlib>

#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

using FolderFn = UINT(WINAPI*)(LPWSTR, UINT);

std::string in_folder(FolderFn folder_of, const wchar_t* usual, const std::string& name)
{
    if (const wchar_t* tests = _wgetenv(wide_from_utf8(SYSTEM_PROGRAMS_SETTING).c_str()); tests && *tests)
        return utf8_from_wide(tests) + "\\" + name;
    wchar_t folder[MAX_PATH] = {};
    // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
    // more means no usable path was written.
    const UINT length = folder_of(folder, MAX_PATH);
    // Should the call ever fail, the folder is still where Windows puts it.
    const std::wstring found = length > 0 && length < MAX_PATH ? folder : usual;
    return utf8_from_wide(found) + "\\" + name;
}

}  // namespace

std::string system_program(const std::string& name)
{
    return in_folder(GetSystemDirectoryW, L"C:\\Windows\\System32", name);
}

std::string windows_folder_program(const std::string& name)
{
    return in_folder(GetWindowsDirectoryW, L"C:\\Windows", name);
}

}  // namespace platform
