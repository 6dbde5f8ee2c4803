#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "platform/notify.hpp"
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

void copy_into(wchar_t* field, size_t size, const std::string& text)
{
    std::wstring wide = wide_from_utf8(text);
    if (wide.size() >= size)
        wide.resize(size - 1);
    wmemcpy(field, wide.c_str(), wide.size() + 1);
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
    data.uFlags = NIF_ICON | NIF_TIP | NIF_INFO;
    data.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(32515));  // IDI_WARNING
    data.dwInfoFlags = NIIF_WARNING;
    copy_into(data.szTip, std::size(data.szTip), title);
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
