#include <windows.h>

#include "platform/window/title_bar.hpp"

namespace platform {
namespace {

using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
using GetParentFn = HWND(WINAPI*)(HWND);
using SetWindowPosFn = BOOL(WINAPI*)(HWND, HWND, int, int, int, int, UINT);

constexpr DWORD USE_IMMERSIVE_DARK_MODE = 20;
constexpr DWORD USE_IMMERSIVE_DARK_MODE_BEFORE_20H1 = 19;
constexpr DWORD CAPTION_COLOR = 35;
// SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED
constexpr UINT REDRAW_FRAME_ONLY = 0x37;

template <class Fn>
Fn function(const wchar_t* library, const char* name)
{
    HMODULE module = LoadLibraryW(library);
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

}  // namespace

void native_dark_caption(void*, std::uintptr_t window_id, std::uint32_t caption, bool redraw)
{
    auto set_attribute = function<DwmSetWindowAttributeFn>(L"dwmapi.dll", "DwmSetWindowAttribute");
    auto get_parent = function<GetParentFn>(L"user32.dll", "GetParent");
    auto set_window_pos = function<SetWindowPosFn>(L"user32.dll", "SetWindowPos");
    if (!set_attribute || !get_parent || !set_window_pos)
        return;
    HWND frame = get_parent(reinterpret_cast<HWND>(window_id));
    if (!frame)
        return;
    const INT32 on = 1;
    if (set_attribute(frame, USE_IMMERSIVE_DARK_MODE, &on, sizeof on) != S_OK)
        set_attribute(frame, USE_IMMERSIVE_DARK_MODE_BEFORE_20H1, &on, sizeof on);
    const DWORD colour = caption;
    set_attribute(frame, CAPTION_COLOR, &colour, sizeof colour);
    if (redraw)
        set_window_pos(frame, nullptr, 0, 0, 0, 0, REDRAW_FRAME_ONLY);
}

}  // namespace platform
