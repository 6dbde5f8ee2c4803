#include <windows.h>
#include <shellapi.h>

#include <map>

#include "platform/window/file_drop.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

struct DropTarget {
    WNDPROC previous;
    FilesDropped on_drop;
};

// Windows run on the UI thread only, so the map needs no lock.
std::map<HWND, DropTarget>& targets()
{
    static std::map<HWND, DropTarget> map;
    return map;
}

std::vector<std::string> dropped_paths(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
        if (!path.empty() && DragQueryFileW(drop, i, path.data(), UINT(path.size() + 1)) == path.size())
            paths.push_back(utf8_from_wide(path));
    }
    return paths;
}

LRESULT CALLBACK drop_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    auto found = targets().find(window);
    if (found == targets().end())
        return DefWindowProcW(window, message, wparam, lparam);
    const WNDPROC previous = found->second.previous;
    if (message == WM_DROPFILES) {
        const auto drop = reinterpret_cast<HDROP>(wparam);
        const std::vector<std::string> paths = dropped_paths(drop);
        DragFinish(drop);
        if (!paths.empty())
            found->second.on_drop(paths);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        targets().erase(found);
    }
    return CallWindowProcW(previous, window, message, wparam, lparam);
}

}  // namespace

bool take_dropped_files(std::uintptr_t window_id, FilesDropped on_drop)
{
    // Tk's toplevel is a child of the frame that Windows decorates; drops over any of its
    // widgets reach the first window up the chain that accepts files.
    HWND frame = GetParent(reinterpret_cast<HWND>(window_id));
    if (!frame)
        return false;
    auto found = targets().find(frame);
    if (found != targets().end()) {
        found->second.on_drop = std::move(on_drop);
        return true;
    }
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&drop_window_procedure)));
    if (!previous)
        return false;
    targets().emplace(frame, DropTarget{previous, std::move(on_drop)});
    DragAcceptFiles(frame, TRUE);
    return true;
}

}  // namespace platform
