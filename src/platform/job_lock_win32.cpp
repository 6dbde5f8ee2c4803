#include "platform/job_lock.hpp"

#include <windows.h>

#include <cstdlib>
#include <ctime>

#include "platform/wide_text_win32.hpp"

namespace platform {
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

JobLock::JobLock(const std::string& path, std::time_t start, Openers)
{
    const std::wstring wide = wide_from_utf8(path);
    // The last holder's file refuses every opening while it is being deleted; that takes a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        // Writing is shared with no one: a second opening for writing is the lock taken.
        // Reading is, for the start time; deleting is, as a file deleted on close needs.
        const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                        FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE |
                                            FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            auto opened = std::make_unique<File>(file);
            // A link in the lock's place is opened itself, never what it names, and is no lock.
            BY_HANDLE_FILE_INFORMATION info{};
            if (!GetFileInformationByHandle(file, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                return;
            file_ = std::move(opened);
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

}  // namespace platform
