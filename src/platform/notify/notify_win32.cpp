#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "platform/notify/notify.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

class MessageWindow {
public:
    MessageWindow()
        : hwnd_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                                nullptr))
    {
    }
    ~MessageWindow()
    {
        if (hwnd_)
            DestroyWindow(hwnd_);
    }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND get() const { return hwnd_; }

private:
    HWND hwnd_;
};

// The program's icon, app.ico in its resources folder beside it; the system's warning
// sign when that cannot be read.
class ProgramIcon {
public:
    explicit ProgramIcon(const std::wstring& program_path)
        : icon_(static_cast<HICON>(LoadImageW(nullptr, icon_file(program_path).c_str(), IMAGE_ICON, 0, 0,
                                              LR_LOADFROMFILE | LR_DEFAULTSIZE)))
    {
    }
    ~ProgramIcon()
    {
        if (icon_)
            DestroyIcon(icon_);
    }
    ProgramIcon(const ProgramIcon&) = delete;
    ProgramIcon& operator=(const ProgramIcon&) = delete;
    HICON get() const { return icon_ ? icon_ : LoadIconW(nullptr, MAKEINTRESOURCEW(32515)); }  // IDI_WARNING

private:
    static std::wstring icon_file(const std::wstring& program_path)
    {
        return program_path.substr(0, program_path.find_last_of(L"\\/") + 1) + L"resources\\app.ico";
    }
    HICON icon_;
};

std::wstring program_path()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

// "C:\...\FolderShelter.exe" -> "FolderShelter": the program's name, as its shortcut has it.
std::wstring program_name(const std::wstring& path)
{
    const size_t start = path.find_last_of(L"\\/") + 1;
    const size_t dot = path.rfind(L'.');
    return path.substr(start, dot == std::wstring::npos || dot < start ? std::wstring::npos : dot - start);
}

void copy_into(wchar_t* field, size_t size, std::wstring wide)
{
    if (wide.size() >= size)
        wide.resize(size - 1);
    wmemcpy(field, wide.c_str(), wide.size() + 1);
}

void copy_into(wchar_t* field, size_t size, const std::string& text)
{
    copy_into(field, size, wide_from_utf8(text));
}

}  // namespace

// The notification area's balloon, which Windows 10 and 11 show as a toast: the daily run
// has no window and loads no toolkit, so the toolkit-drawn notice of the background tools
// is not at hand here.
bool notify(const std::string& title, const std::string& body)
{
    MessageWindow window;
    if (!window.get())
        return false;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window.get();
    data.uID = 1;
    // The notice shows whose it is: the program's icon in the notification area and the
    // toast, its name as the icon's tip.
    const std::wstring path = program_path();
    const ProgramIcon icon(path);
    data.uFlags = NIF_ICON | NIF_TIP | NIF_INFO;
    data.hIcon = icon.get();
    data.hBalloonIcon = icon.get();
    data.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON;
    copy_into(data.szTip, std::size(data.szTip), program_name(path));
    copy_into(data.szInfoTitle, std::size(data.szInfoTitle), title);
    copy_into(data.szInfo, std::size(data.szInfo), body);
    if (!Shell_NotifyIconW(NIM_ADD, &data))
        return false;
    // The toast outlives the icon in the action centre; the icon goes once it has been shown.
    Sleep(10000);
    Shell_NotifyIconW(NIM_DELETE, &data);
    return true;
}

}  // namespace platform
