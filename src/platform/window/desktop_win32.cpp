#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "platform/window/bidi.hpp"
#include "platform/window/desktop.hpp"
#include "platform/process.hpp"
#include "platform/system_programs_win32.hpp"
#include "platform/text/utf8_path.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

std::string normalised(const std::string& path)
{
    std::filesystem::path p = fs_path(path).lexically_normal();
    p.make_preferred();
    return utf8_string(p);
}

}  // namespace

void native_open_in_browser(const std::string& url)
{
    ShellExecuteW(nullptr, L"open", wide_from_utf8(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void dpi_aware()
{
    using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    if (!shcore)
        return;
    auto set_awareness = reinterpret_cast<SetProcessDpiAwarenessFn>(
        reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
    // Per monitor, as the programs' manifests declare; this reaches the processes that
    // carry no manifest of ours (the test programs), and is refused harmlessly elsewhere.
    if (set_awareness)
        set_awareness(2);
}

void show_in_folder(const std::string& path)
{
    // Explorer's window is shown normally: not started through the hidden-window path.
    std::wstring line = L"\"" + wide_from_utf8(windows_folder_program("explorer.exe")) + L"\" /select,\"" +
                        wide_from_utf8(normalised(path)) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), path);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

void open_path(const std::string& path)
{
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, nullptr, wide_from_utf8(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        throw std::system_error(static_cast<int>(result), std::system_category(), path);
}

bool recycle(const std::string& path)
{
    std::wstring from = wide_from_utf8(utf8_string(std::filesystem::absolute(fs_path(path))));
    from.push_back(L'\0');  // the list of names ends with two NULs
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = nullptr;
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0;
}

bool is_admin()
{
    return IsUserAnAdmin() != FALSE;
}

bool run_as_admin(const std::string& program, const std::string& parameters)
{
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"runas", wide_from_utf8(program).c_str(),
                                                                wide_from_utf8(parameters).c_str(), nullptr, SW_SHOWNORMAL));
    return result > 32;
}

bool admin_cmd(const std::string& command, bool keep_open)
{
    return run_as_admin(system_program("cmd.exe"), std::string(keep_open ? "/k" : "/c") + " chcp 65001 >nul & " + command +
                                       " & echo. & echo ===== خلص - تقدر تقفل الشباك ده =====");
}

bool toolkit_needs_display_order()
{
    return false;
}

bool tell_without_window(const std::string& title, const std::string& text)
{
    return MessageBoxW(nullptr, wide_from_utf8(text).c_str(), wide_from_utf8(title).c_str(),
                       MB_OK | MB_ICONERROR | MB_RTLREADING | MB_RIGHT | MB_SETFOREGROUND) != 0;
}

bool toolkit_dialogs_are_the_systems()
{
    return true;
}

bool message_beep()
{
    MessageBeep(MB_OK);
    return true;
}

}  // namespace platform
