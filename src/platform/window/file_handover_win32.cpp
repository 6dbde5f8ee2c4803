#include "platform/window/file_handover.hpp"

#include <windows.h>

#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

constexpr wchar_t RECEIVER_CLASS[] = L"QuillnestFileReceiver";
constexpr ULONG_PTR FILES_TAG = 0x51464831;  // "QFH1": the message carries file paths
// The first start loads its window before it listens: the later ones wait that long.
constexpr DWORD WAIT_FOR_RECEIVER_MS = 30000;
constexpr DWORD ANSWER_WITHIN_MS = 10000;
constexpr DWORD LOOK_AGAIN_MS = 50;

struct Handle {
    HANDLE h = nullptr;
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
};

// Held by the first start of a program with files, for the life of its process: the later
// starts see it taken and hand their files over. Owned, so that a first start that ends
// without a window leaves it abandoned for the next to take.
Handle first_start;

std::wstring first_start_name(const std::string& id)
{
    return L"Local\\Quillnest-" + wide_from_utf8(id) + L"-files";
}

// The paths one after the other, each ended by a null.
std::wstring packed(const std::vector<std::string>& files)
{
    std::wstring text;
    for (const std::string& file : files) {
        text += wide_from_utf8(file);
        text += L'\0';
    }
    return text;
}

std::vector<std::string> unpacked(const wchar_t* text, size_t length)
{
    std::vector<std::string> files;
    for (size_t start = 0, end; start < length; start = end + 1) {
        end = start;
        while (end < length && text[end] != L'\0')
            ++end;
        files.push_back(utf8_from_wide(std::wstring(text + start, end - start)));
    }
    return files;
}

bool send_files(HWND receiver, const std::wstring& text)
{
    // The window may come to the front: this start was the person's own doing.
    DWORD process = 0;
    GetWindowThreadProcessId(receiver, &process);
    AllowSetForegroundWindow(process);
    COPYDATASTRUCT data{FILES_TAG, static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                        const_cast<wchar_t*>(text.data())};
    DWORD_PTR taken = 0;
    return SendMessageTimeoutW(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                               ANSWER_WITHIN_MS, &taken) &&
           taken == TRUE;
}

using Receive = std::function<bool(const std::vector<std::string>&)>;

LRESULT CALLBACK receiver_procedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message != WM_COPYDATA)
        return DefWindowProcW(window, message, w, l);
    const auto* receive = reinterpret_cast<const Receive*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(l);
    if (!receive || data->dwData != FILES_TAG)
        return FALSE;  // the sender opens its own window: its files are not lost
    return (*receive)(unpacked(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t))) ? TRUE
                                                                                                      : FALSE;
}

}  // namespace

struct FileReceiver::State {
    HWND window = nullptr;
    Receive receive;
};

bool hand_over_files(const std::string& id, const std::vector<std::string>& files)
{
    const std::wstring name = first_start_name(id);
    Handle start{CreateMutexW(nullptr, TRUE, name.c_str())};
    if (!start.h)
        return false;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        std::swap(first_start.h, start.h);
        return false;
    }
    const std::wstring text = packed(files);
    const std::wstring program = wide_from_utf8(id);
    for (DWORD waited = 0; waited < WAIT_FOR_RECEIVER_MS; waited += LOOK_AGAIN_MS) {
        if (HWND receiver = FindWindowExW(HWND_MESSAGE, nullptr, RECEIVER_CLASS, program.c_str()))
            if (send_files(receiver, text))
                return true;
        // The first start ended without taking files: this one opens the window instead.
        const DWORD ended = WaitForSingleObject(start.h, 0);
        if (ended == WAIT_ABANDONED || ended == WAIT_OBJECT_0) {
            std::swap(first_start.h, start.h);
            return false;
        }
        Sleep(LOOK_AGAIN_MS);
    }
    return false;
}

FileReceiver::FileReceiver(const std::string& id, std::function<bool(const std::vector<std::string>&)> receive)
    : state_(new State{nullptr, std::move(receive)})
{
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = receiver_procedure;
    type.hInstance = module;
    type.lpszClassName = RECEIVER_CLASS;
    RegisterClassExW(&type);  // fails harmlessly when the class is there already
    state_->window = CreateWindowExW(0, RECEIVER_CLASS, wide_from_utf8(id).c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, module, nullptr);
    if (state_->window)
        SetWindowLongPtrW(state_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state_->receive));
}

FileReceiver::~FileReceiver()
{
    if (state_->window)
        DestroyWindow(state_->window);
}

}  // namespace platform
