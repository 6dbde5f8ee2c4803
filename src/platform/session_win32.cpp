#include <windows.h>

#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/text/command_line.hpp"
#include "platform/session.hpp"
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

namespace {

struct OwnedHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    OwnedHandle(HANDLE h) : handle(h) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// The start time as "SECONDS\n"; a reader takes only a whole line.
std::optional<std::time_t> read_start(const std::wstring& path)
{
    // Every sharing allowed: the holder reads, writes and deletes the file meanwhile.
    const OwnedHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    char text[32] = {};
    DWORD got = 0;
    const BOOL read = file.handle != INVALID_HANDLE_VALUE && ReadFile(file.handle, text, sizeof text - 1, &got, nullptr);
    char* end = nullptr;
    const long long start = std::strtoll(text, &end, 10);
    if (!read || got == 0 || end == text || *end != '\n')
        return std::nullopt;
    return static_cast<std::time_t>(start);
}

}  // namespace

// Opened to be deleted on close: the file goes with its holder, even one that is killed.
struct JobLock::File {
    OwnedHandle file;
};

JobLock::JobLock() = default;
JobLock::JobLock(JobLock&&) noexcept = default;
JobLock& JobLock::operator=(JobLock&&) noexcept = default;
JobLock::~JobLock() = default;

JobLock::JobLock(const std::string& path, std::time_t start)
{
    const std::wstring wide = wide_from_utf8(path);
    // The last holder's file refuses every opening while it is being deleted; that takes a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Writing is shared with no one: a second opening for writing is the lock taken.
        // Reading is, for the start time; deleting is, as a file deleted on close needs.
        const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            file_ = std::make_unique<File>(file);
            const std::string text = std::to_string(static_cast<long long>(start)) + "\n";
            DWORD written = 0;
            SetEndOfFile(file);
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            state_ = State::held;
            return;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION) {
            state_ = State::taken;
            holder_start_ = read_start(wide);
            return;
        }
        if (error != ERROR_ACCESS_DENIED)
            return;
        Sleep(50);
    }
}

std::string decode_cp1256(const std::string& bytes)
{
    if (bytes.empty())
        return "";
    const int n = MultiByteToWideChar(1256, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(1256, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return utf8_from_wide(wide);
}

}  // namespace platform
