#pragma once
// What the Windows files of the folder layer share (folder.hpp, staged_copy.hpp and
// file_errors.hpp): an owned handle, the error of the last call, and paths below a folder.

#include <windows.h>

#include <cstdint>
#include <string>
#include <system_error>

#include "platform/folder.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {

// FILETIME counts 100-nanosecond steps since 1601-01-01.
inline constexpr std::int64_t UNIX_EPOCH_TICKS = 116444736000000000LL;
inline constexpr std::int64_t TICKS_PER_SECOND = 10000000;

/// A FILETIME as seconds and nanoseconds since 1970.
inline FileTime file_time(const FILETIME& t)
{
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) -
        UNIX_EPOCH_TICKS;
    std::int64_t rest = ticks % TICKS_PER_SECOND;
    if (rest < 0)
        rest += TICKS_PER_SECOND;
    return {(ticks - rest) / TICKS_PER_SECOND, rest * 100};
}

/// The FILETIME of a moment since 1970, to its 100 nanoseconds.
inline FILETIME filetime_of(const FileTime& t)
{
    const auto ticks = static_cast<std::uint64_t>(UNIX_EPOCH_TICKS + t.sec * TICKS_PER_SECOND + t.nsec / 100);
    return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

/// Owns a handle of the Windows API and closes it once.
class UniqueHandle {
public:
    explicit UniqueHandle(HANDLE h) : h_(h) {}
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle()
    {
        if (*this)
            CloseHandle(h_);
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }

private:
    HANDLE h_;
};

/// The error of the last failed call, a missing file or path as std::errc's.
inline std::error_code last_error()
{
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    return {static_cast<int>(code), std::system_category()};
}

/// The path of entry `name` of the folder at `folder`.
inline std::wstring child(const std::wstring& folder, const std::string& name)
{
    std::wstring path = folder;
    if (path.back() != L'\\')
        path += L'\\';
    return path + wide_from_utf8(name);
}

/// Opens `path`, a file or a folder, only to read its attributes.
inline HANDLE open_for_info(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

/// True when a call failed because a file of that name is there.
inline bool exists_already(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

}  // namespace platform
