#include "platform/whole_file.hpp"

#include <windows.h>

#include <system_error>

#include "platform/text/temp_name.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& path)
{
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), path);
}

}  // namespace

WholeFile::WholeFile(const std::string& path, const std::string&) : path_(path)
{
    const size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    constexpr unsigned ATTEMPTS = 100;
    for (unsigned attempt = 0; attempt < ATTEMPTS; ++attempt) {
        temp_ = folder + temp_name_for(name, attempt);
        const std::wstring wide = wide_from_utf8(temp_);
        if (attempt == 0)
            DeleteFileW(wide.c_str());  // left by a writer of this file that was cut off
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            file_ = h;
            return;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    const DWORD error = GetLastError();
    temp_.clear();
    SetLastError(error);
    fail(path_);
}

WholeFile::~WholeFile()
{
    // The handle goes first: it was opened without delete sharing, so the file could not be
    // deleted while it is open.
    if (file_)
        CloseHandle(file_);
    if (!temp_.empty())
        DeleteFileW(wide_from_utf8(temp_).c_str());
}

void WholeFile::write(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB; 2.5
        // GiB takes at least three rounds.
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD put = 0;
        if (!WriteFile(file_, bytes, chunk, &put, nullptr))
            fail(path_);
        bytes += put;
        size -= put;
    }
}

void WholeFile::commit()
{
    const BOOL closed = CloseHandle(file_);
    // Cleared before the result is checked, so that the destructor does not close the handle again
    // when fail throws.
    file_ = nullptr;
    if (!closed)
        fail(path_);
    const std::wstring temp = wide_from_utf8(temp_);
    // The attribute would move with the file and leave the finished one hidden.
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(temp.c_str(), wide_from_utf8(path_).c_str(), MOVEFILE_REPLACE_EXISTING))
        fail(path_);
    temp_.clear();
}

}  // namespace platform
