#include "platform/private_files.hpp"

#include <windows.h>

#include "platform/folder_win32.hpp"

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path)
{
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), path);
}

// The file itself, never what a link names (a link's name opens the link).
HANDLE open_file(const std::string& path, DWORD access, DWORD disposition)
{
    return CreateFileW(wide_from_utf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// What was opened is a reparse point when the name was a link: it is refused.
void refuse_link(const UniqueHandle& file, const std::string& path)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file.get(), &info))
        fail(path);
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        throw std::system_error(PrivateFileError::link, path);
}

}  // namespace

void make_private_folder(const std::string& path)
{
    const std::wstring wide = wide_from_utf8(path);
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        fail(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        fail(path);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        throw std::system_error(PrivateFileError::link, path);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw std::system_error(static_cast<int>(ERROR_DIRECTORY), std::system_category(), path);
}

std::string read_private_file(const std::string& path)
{
    const UniqueHandle file(open_file(path, GENERIC_READ, OPEN_EXISTING));
    if (!file && (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
        return "";
    if (!file)
        fail(path);
    refuse_link(file, path);
    std::string text;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
            fail(path);
        if (got == 0)
            return text;
        text.append(buffer, got);
    }
}

void append_private_file(const std::string& path, const std::string& text)
{
    const UniqueHandle file(open_file(path, FILE_APPEND_DATA, OPEN_ALWAYS));
    if (!file)
        fail(path);
    refuse_link(file, path);
    // One write of the whole text, so runs that end together do not interleave.
    DWORD put = 0;
    if (!WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &put, nullptr))
        fail(path);
    if (put != text.size())
        throw std::system_error(static_cast<int>(ERROR_DISK_FULL), std::system_category(), path);
}

void replace_private_file(const std::string& path, const std::string& text)
{
    const std::string temp = path + ".tmp";
    const std::wstring wide_temp = wide_from_utf8(temp);
    DeleteFileW(wide_temp.c_str());  // left by a run that was cut off
    {
        const UniqueHandle file(open_file(temp, GENERIC_WRITE, CREATE_NEW));
        if (!file)
            fail(temp);
        const char* bytes = text.data();
        size_t left = text.size();
        while (left > 0) {
            const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
            DWORD put = 0;
            if (!WriteFile(file.get(), bytes, chunk, &put, nullptr)) {
                const DWORD error = GetLastError();
                DeleteFileW(wide_temp.c_str());
                SetLastError(error);
                fail(temp);
            }
            bytes += put;
            left -= put;
        }
    }
    if (!MoveFileExW(wide_temp.c_str(), wide_from_utf8(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        DeleteFileW(wide_temp.c_str());
        SetLastError(error);
        fail(path);
    }
}

}  // namespace platform
