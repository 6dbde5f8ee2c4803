#include "platform/staged_copy.hpp"

#include <windows.h>

#include <cstdint>

#include "platform/file_content_win32.hpp"
#include "platform/file_errors.hpp"
#include "platform/folder_win32.hpp"
#include "platform/reparse_tags_win32.hpp"
#include "platform/text/temp_name.hpp"

namespace platform {
namespace {

// The target names the very file being read (a hard link, or the source folder itself).
bool is_same_file(const std::wstring& target, const BY_HANDLE_FILE_INFORMATION& source)
{
    UniqueHandle h(open_for_info(target));
    BY_HANDLE_FILE_INFORMATION info{};
    return h && GetFileInformationByHandle(h.get(), &info) &&
           info.dwVolumeSerialNumber == source.dwVolumeSerialNumber &&
           info.nFileIndexHigh == source.nFileIndexHigh && info.nFileIndexLow == source.nFileIndexLow;
}

HANDLE create_new(const std::wstring& path)
{
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A new file for the content under the first temporary name that no file has yet, so a
// file of the user is never taken for a leftover, and that no file of the source folder
// has, whose copy would meet it while it waits for the flush.
HANDLE open_output(const std::wstring& source, const std::wstring& folder, const std::string& target,
                   std::string& written)
{
    constexpr unsigned ATTEMPTS = 100;
    for (unsigned attempt = 0; attempt < ATTEMPTS; ++attempt) {
        written = temp_name_for(target, attempt);
        if (GetFileAttributesW(child(source, written).c_str()) != INVALID_FILE_ATTRIBUTES)
            continue;
        HANDLE h = create_new(child(folder, written));
        if (h != INVALID_HANDLE_VALUE || !exists_already(GetLastError()))
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

// What tells that a file was written to: its size and its content and change times.
struct Stamp {
    LARGE_INTEGER size{};
    LARGE_INTEGER written{};
    LARGE_INTEGER changed{};
    bool operator==(const Stamp& o) const
    {
        return size.QuadPart == o.size.QuadPart && written.QuadPart == o.written.QuadPart &&
               changed.QuadPart == o.changed.QuadPart;
    }
};

bool stamp_of(HANDLE h, Stamp& out)
{
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard))
        return false;
    out = {standard.EndOfFile, basic.LastWriteTime, basic.ChangeTime};
    return true;
}

LARGE_INTEGER large(const FILETIME& t)
{
    LARGE_INTEGER value{};
    value.LowPart = t.dwLowDateTime;
    value.HighPart = static_cast<LONG>(t.dwHighDateTime);
    return value;
}

// What a copy keeps of its source's attributes: read-only, hidden and system (a hidden
// desktop.ini stays hidden); archive stays as the system set it on the new file.
constexpr DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Gives `copy` the times `times_of` gives for those of `source` (without it, the source's
// own), and the kept attributes of `source`.
std::error_code give_source_times(HANDLE copy, const BY_HANDLE_FILE_INFORMATION& source,
                                  const TimesOfCopy& times_of)
{
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(copy, FileBasicInfo, &basic, sizeof basic))
        return last_error();
    basic.CreationTime.QuadPart = 0;  // 0: left as it is
    basic.ChangeTime.QuadPart = 0;
    const FileTimes own{file_time(source.ftLastAccessTime), file_time(source.ftLastWriteTime)};
    const FileTimes given = times_of ? times_of(own) : own;
    basic.LastAccessTime = large(filetime_of(given.accessed));
    basic.LastWriteTime = large(filetime_of(given.modified));
    const DWORD kept = (source.dwFileAttributes & KEPT_ATTRIBUTES) | (basic.FileAttributes & FILE_ATTRIBUTE_ARCHIVE);
    basic.FileAttributes = kept ? kept : FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(copy, FileBasicInfo, &basic, sizeof basic) ? std::error_code{} : last_error();
}

void close_handle(void* h)
{
    CloseHandle(static_cast<HANDLE>(h));
}

// Moves `from` to `to` on one disk, never over a file there.
std::error_code move_without_replacing(const std::wstring& from, const std::wstring& to)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = GetLastError();
    return exists_already(error) ? std::make_error_code(std::errc::file_exists) : last_error();
}

}  // namespace

std::error_code stage_copy(const Folder& from, const std::string& name, const Folder& to,
                           const std::string& target, bool replace, StagedCopy& out, const TimesOfCopy& times)
{
    // Looked at before it is opened: opened as a reparse point itself, a cloud file
    // would give no content.
    if (is_link(child(from.path_, name)))
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    UniqueHandle in(CreateFileW(child(from.path_, name).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in)
        return last_error();
    BY_HANDLE_FILE_INFORMATION source{};
    Stamp before;
    if (GetFileType(in.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(in.get(), &source) ||
        (source.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !stamp_of(in.get(), before))
        return std::make_error_code(std::errc::operation_not_supported);
    out.size = (static_cast<std::uint64_t>(source.nFileSizeHigh) << 32) | source.nFileSizeLow;
    if (replace && is_same_file(child(to.path_, target), source))
        return std::make_error_code(std::errc::file_exists);

    std::string written;
    const HANDLE output = open_output(from.path_, to.path_, target, written);
    if (output == INVALID_HANDLE_VALUE)
        return last_error();
    auto file = std::shared_ptr<void>(output, close_handle);
    std::error_code ec = copy_content(in.get(), file.get(), source, out.size);
    // Looked at once the content is read: what it holds from before may be torn.
    Stamp after;
    if (!ec && (!stamp_of(in.get(), after) || !(after == before)))
        ec = make_error_code(CopyError::source_changed);
    if (!ec)
        ec = give_source_times(file.get(), source, times);
    out.temp = written;
    out.file = std::move(file);
    if (ec)
        discard(to, out);  // made by this call, never a file of the user
    return ec;
}

std::size_t staging_handles()
{
    // Folders are kept by path here: only the files hold handles, of which a process may
    // have millions.
    return 16384;
}

std::error_code put_in_place(const Folder& to, StagedCopy& copy, const std::string& target)
{
    copy.file.reset();
    if (auto ec = move_without_replacing(child(to.path_, copy.temp), child(to.path_, target)))
        return ec;
    copy.temp.clear();
    return {};
}

std::error_code move_aside(const Folder& from, const std::string& name, const Folder& into)
{
    // A read-only file moves as it is: only replacing one needs its attribute gone.
    return move_without_replacing(child(from.path_, name), child(into.path_, name));
}

std::error_code make_current(const Folder&, StagedCopy& copy)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return copy.file && SetFileTime(copy.file.get(), nullptr, &now, &now) ? std::error_code{} : last_error();
}

void discard(const Folder& to, StagedCopy& copy)
{
    copy.file.reset();
    if (!copy.temp.empty())
        to.remove_file(copy.temp);
    copy.temp.clear();
}

}  // namespace platform
