#include <windows.h>
#include <shellapi.h>

#include "platform/desktop.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {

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
    if (set_awareness)
        set_awareness(1);  // system DPI aware
}

}  // namespace platform
