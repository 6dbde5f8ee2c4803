#include "platform/folder.hpp"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/text/temp_name.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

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
    bool close()
    {
        bool ok = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

class FindHandle {
public:
    explicit FindHandle(HANDLE h) : h_(h) {}
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    ~FindHandle()
    {
        if (h_ != INVALID_HANDLE_VALUE)
            FindClose(h_);
    }
    HANDLE get() const { return h_; }

private:
    HANDLE h_;
};

std::error_code last_error()
{
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    return {static_cast<int>(code), std::system_category()};
}

// The \\?\ form lifts the 260-character limit of the plain Win32 paths.
std::wstring long_path(const std::string& path)
{
    std::wstring wide = wide_from_utf8(path);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return wide;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(n);
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    if (full.rfind(L"\\\\?\\", 0) == 0)
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring child(const std::wstring& folder, const std::string& name)
{
    std::wstring path = folder;
    if (path.back() != L'\\')
        path += L'\\';
    return path + wide_from_utf8(name);
}

FileTime file_time(const FILETIME& t)
{
    // 100-nanosecond steps since 1601-01-01.
    constexpr std::int64_t UNIX_EPOCH = 116444736000000000LL;
    std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) -
        UNIX_EPOCH;
    std::int64_t sec = ticks / 10000000;
    std::int64_t rest = ticks % 10000000;
    if (rest < 0) {
        rest += 10000000;
        sec -= 1;
    }
    return {sec, rest * 100};
}

void fill(FileInfo& out, DWORD attributes, DWORD size_high, DWORD size_low, const FILETIME& modified,
          const FILETIME& accessed)
{
    out.regular = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    out.size = (static_cast<std::uint64_t>(size_high) << 32) | size_low;
    out.modified = file_time(modified);
    out.accessed = file_time(accessed);
    out.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

HANDLE open_for_info(const std::wstring& path)
{
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool is_plain_folder(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::error_code copy_to_end(HANDLE in, HANDLE out, std::uint64_t length)
{
    std::vector<char> buffer(1 << 20);
    while (length > 0) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(length, buffer.size()));
        if (!ReadFile(in, buffer.data(), want, &got, nullptr))
            return last_error();
        if (got == 0)
            return {};
        DWORD put = 0;
        if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got)
            return last_error();
        length -= got;
    }
    return {};
}

bool seek(HANDLE h, std::int64_t offset)
{
    LARGE_INTEGER at{};
    at.QuadPart = offset;
    return SetFilePointerEx(h, at, nullptr, FILE_BEGIN) != 0;
}

// A sparse source: the copy is made sparse too, and only the ranges that hold data are
// read and written, so the holes stay holes.
std::error_code copy_allocated_ranges(HANDLE in, HANDLE out, std::uint64_t size)
{
    DWORD ignored = 0;
    if (!DeviceIoControl(out, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr))
        return copy_to_end(in, out, UINT64_MAX);  // the copy's disk has no sparse files
    FILE_ALLOCATED_RANGE_BUFFER query{};
    query.FileOffset.QuadPart = 0;
    query.Length.QuadPart = static_cast<LONGLONG>(size);
    std::vector<FILE_ALLOCATED_RANGE_BUFFER> ranges(256);
    for (;;) {
        DWORD got = 0;
        const BOOL all = DeviceIoControl(in, FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof query, ranges.data(),
                                         static_cast<DWORD>(ranges.size() * sizeof ranges[0]), &got, nullptr);
        if (!all && GetLastError() != ERROR_MORE_DATA) {
            if (query.FileOffset.QuadPart != 0)
                return last_error();
            // The source's disk cannot tell its ranges: all of it is copied, holes as zeros.
            if (!seek(in, 0) || !seek(out, 0))
                return last_error();
            return copy_to_end(in, out, UINT64_MAX);
        }
        const size_t count = got / sizeof ranges[0];
        for (size_t i = 0; i < count; ++i) {
            if (!seek(in, ranges[i].FileOffset.QuadPart) || !seek(out, ranges[i].FileOffset.QuadPart))
                return last_error();
            if (auto ec = copy_to_end(in, out, static_cast<std::uint64_t>(ranges[i].Length.QuadPart)))
                return ec;
        }
        if (all)
            break;
        if (count == 0)
            return std::make_error_code(std::errc::io_error);
        const LONGLONG next = ranges[count - 1].FileOffset.QuadPart + ranges[count - 1].Length.QuadPart;
        query.Length.QuadPart -= next - query.FileOffset.QuadPart;
        query.FileOffset.QuadPart = next;
    }
    // The length, with any hole at the end.
    if (!seek(out, static_cast<std::int64_t>(size)) || !SetEndOfFile(out))
        return last_error();
    return {};
}

std::error_code copy_content(HANDLE in, HANDLE out, const BY_HANDLE_FILE_INFORMATION& source, std::uint64_t size)
{
    if (source.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE)
        return copy_allocated_ranges(in, out, size);
    return copy_to_end(in, out, UINT64_MAX);
}

// The target names the very file being read (a hard link, or the source folder itself).
bool is_same_file(const std::wstring& target, const BY_HANDLE_FILE_INFORMATION& source)
{
    UniqueHandle h(open_for_info(target));
    BY_HANDLE_FILE_INFORMATION info{};
    return h && GetFileInformationByHandle(h.get(), &info) &&
           info.dwVolumeSerialNumber == source.dwVolumeSerialNumber &&
           info.nFileIndexHigh == source.nFileIndexHigh && info.nFileIndexLow == source.nFileIndexLow;
}

bool exists_already(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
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

// 1980-01-01, the oldest time FAT and exFAT keep: older than any source's.
constexpr LONGLONG OLDER_THAN_ANY_SOURCE = 119600064000000000LL;

void close_handle(void* h)
{
    CloseHandle(static_cast<HANDLE>(h));
}

}  // namespace

std::optional<Folder> Folder::open(const std::string& path, std::error_code* error)
{
    std::wstring full = long_path(path);
    DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (error)
            *error = attributes == INVALID_FILE_ATTRIBUTES ? last_error()
                                                           : std::make_error_code(std::errc::not_a_directory);
        return std::nullopt;
    }
    return Folder(full);
}

Folder Folder::create(const std::string& path, const Folder&)
{
    std::wstring full = long_path(path);
    // Every missing parent, from the top down; existing ones are fine.
    for (size_t at = full.find(L'\\', 7); at != std::wstring::npos; at = full.find(L'\\', at + 1))
        CreateDirectoryW(full.substr(0, at).c_str(), nullptr);
    if (!CreateDirectoryW(full.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::system_error(last_error(), path);
    DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw std::system_error(last_error(), path);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw std::system_error(std::make_error_code(std::errc::not_a_directory), path);
    return Folder(full);
}

std::optional<Folder> Folder::open_sub(const std::string& name, std::error_code* error) const
{
    std::wstring path = child(path_, name);
    if (!is_plain_folder(path)) {
        if (error) {
            const DWORD attributes = GetFileAttributesW(path.c_str());
            *error = attributes == INVALID_FILE_ATTRIBUTES ? last_error()
                     : (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                         ? std::make_error_code(std::errc::too_many_symbolic_link_levels)
                         : std::make_error_code(std::errc::not_a_directory);
        }
        return std::nullopt;
    }
    return Folder(path);
}

std::error_code Folder::remove_file(const std::string& name) const
{
    const std::wstring path = child(path_, name);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only file cannot be deleted
    return DeleteFileW(path.c_str()) ? std::error_code{} : last_error();
}

std::error_code Folder::remove_empty_folder(const std::string& name) const
{
    return RemoveDirectoryW(child(path_, name).c_str()) ? std::error_code{} : last_error();
}

Folder Folder::create_sub(const std::string& name, const Folder&, bool* made) const
{
    std::wstring path = child(path_, name);
    const bool created = CreateDirectoryW(path.c_str(), nullptr);
    if (!created && GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::system_error(last_error(), name);
    if (made)
        *made = created;
    if (!is_plain_folder(path))
        throw std::system_error(std::make_error_code(std::errc::not_a_directory), name);
    return Folder(path);
}

FolderIdentity Folder::identity() const
{
    UniqueHandle h(open_for_info(path_));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h || !GetFileInformationByHandle(h.get(), &info))
        return {};
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool Folder::two_second_times() const
{
    wchar_t root[MAX_PATH + 1] = {};
    wchar_t file_system[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(path_.c_str(), root, MAX_PATH + 1))
        return false;
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, file_system,
                               MAX_PATH + 1))
        return false;
    std::wstring name = file_system;
    return name == L"FAT" || name == L"FAT32" || name == L"exFAT";
}

bool Folder::keeps_windows_names() const
{
    return true;
}

bool Folder::on_pseudo_file_system() const
{
    return false;  // Windows mounts none inside a folder tree that a walk enters
}

std::error_code Folder::info(const std::string& name, bool follow, FileInfo& out) const
{
    std::wstring path = child(path_, name);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return last_error();
    if (!follow || !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        fill(out, data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime,
             data.ftLastAccessTime);
        return {};
    }
    UniqueHandle h(open_for_info(path));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h || !GetFileInformationByHandle(h.get(), &info))
        return last_error();
    fill(out, info.dwFileAttributes, info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime,
         info.ftLastAccessTime);
    return {};
}

Folder::Folder(Folder&& other) noexcept = default;
Folder& Folder::operator=(Folder&& other) noexcept = default;
Folder::~Folder() = default;

struct FolderReader::State {
    std::wstring pattern;
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool has_data = false;  // `data` holds an entry not yet handed out
    ~State()
    {
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }
};

FolderReader::FolderReader(const Folder& folder) : state_(new State{child(folder.path_, "*")}) {}
FolderReader::FolderReader(FolderReader&& other) noexcept = default;
FolderReader& FolderReader::operator=(FolderReader&& other) noexcept = default;
FolderReader::~FolderReader() = default;

bool FolderReader::next(Listing& batch)
{
    constexpr size_t BATCH = 1024;
    batch.folders.clear();
    batch.files.clear();
    if (!state_ || failed_)
        return false;
    State& s = *state_;
    if (s.find == INVALID_HANDLE_VALUE && s.pattern.size()) {
        s.find = FindFirstFileExW(s.pattern.c_str(), FindExInfoBasic, &s.data, FindExSearchNameMatch, nullptr,
                                  FIND_FIRST_EX_LARGE_FETCH);
        s.pattern.clear();  // searched once
        if (s.find == INVALID_HANDLE_VALUE) {
            failed_ = true;
            return false;
        }
        s.has_data = true;
    }
    while (s.has_data && batch.folders.size() + batch.files.size() < BATCH) {
        const std::wstring name = s.data.cFileName;
        if (name != L"." && name != L"..") {
            auto& names = (s.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? batch.folders : batch.files;
            names.push_back(utf8_from_wide(name));
        }
        s.has_data = FindNextFileW(s.find, &s.data) != 0;
        if (!s.has_data && GetLastError() != ERROR_NO_MORE_FILES)
            failed_ = true;
    }
    return !batch.folders.empty() || !batch.files.empty();
}

bool ends_the_copy(const std::error_code& error)
{
    if (error.category() != std::system_category())
        return false;
    switch (error.value()) {
    case ERROR_WRITE_PROTECT:
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NETNAME_DELETED:
    case ERROR_BAD_NETPATH:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_IO_DEVICE:
        return true;
    default:
        return false;
    }
}

std::error_condition file_error_condition(const std::error_code& error)
{
    if (error.category() == std::system_category())
        switch (error.value()) {
        case ERROR_NOT_READY:
        case ERROR_DEVICE_NOT_CONNECTED:
            return std::errc::no_such_device;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::errc::no_space_on_device;
        case ERROR_FILE_TOO_LARGE:
            return std::errc::file_too_large;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return std::errc::device_or_resource_busy;  // open in another program
        }
    return error.default_error_condition();
}

std::error_code stage_copy(const Folder& from, const std::string& name, const Folder& to,
                           const std::string& target, bool replace, StagedCopy& out)
{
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
    Stamp after;
    out.source_changed = !stamp_of(in.get(), after) || !(after == before);
    if (!ec) {
        FILE_BASIC_INFO times{};
        times.LastAccessTime = large(source.ftLastAccessTime);
        times.LastWriteTime = large(source.ftLastWriteTime);
        if (out.source_changed)
            times.LastWriteTime.QuadPart = OLDER_THAN_ANY_SOURCE;
        times.FileAttributes = (source.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? FILE_ATTRIBUTE_READONLY
                                                                                    : FILE_ATTRIBUTE_NORMAL;
        if (!SetFileInformationByHandle(file.get(), FileBasicInfo, &times, sizeof times))
            ec = last_error();
    }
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

std::error_code make_durable(const Folder&, std::vector<StagedCopy*>& copies)
{
    // No flush of a whole disk without an administrator's rights: each file's own.
    std::error_code first;
    for (StagedCopy* copy : copies) {
        if (copy->file && !FlushFileBuffers(copy->file.get()) && !first)
            first = last_error();
        copy->file.reset();
    }
    return first;
}

namespace {

// Moves `from` to `to` on one disk, never over a file there.
std::error_code move_without_replacing(const std::wstring& from, const std::wstring& to)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = GetLastError();
    return exists_already(error) ? std::make_error_code(std::errc::file_exists) : last_error();
}

}  // namespace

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
