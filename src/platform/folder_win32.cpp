#include "platform/folder.hpp"

#include <windows.h>

#include <vector>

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

std::error_code copy_content(HANDLE in, HANDLE out)
{
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return last_error();
        if (got == 0)
            return {};
        DWORD put = 0;
        if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got)
            return last_error();
    }
}

}  // namespace

std::optional<Folder> Folder::open(const std::string& path)
{
    std::wstring full = long_path(path);
    DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return Folder(full);
}

Folder Folder::create(const std::string& path)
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

std::optional<Folder> Folder::open_sub(const std::string& name) const
{
    std::wstring path = child(path_, name);
    if (!is_plain_folder(path))
        return std::nullopt;
    return Folder(path);
}

Folder Folder::create_sub(const std::string& name) const
{
    std::wstring path = child(path_, name);
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw std::system_error(last_error(), name);
    if (!is_plain_folder(path))
        throw std::system_error(std::make_error_code(std::errc::not_a_directory), name);
    return Folder(path);
}

std::optional<Listing> Folder::list() const
{
    WIN32_FIND_DATAW data{};
    FindHandle find(FindFirstFileExW(child(path_, "*").c_str(), FindExInfoBasic, &data,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE)
        return std::nullopt;
    Listing listing;
    do {
        std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        auto& names = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? listing.folders
                                                                         : listing.files;
        names.push_back(utf8_from_wide(name));
    } while (FindNextFileW(find.get(), &data));
    if (GetLastError() != ERROR_NO_MORE_FILES)
        return std::nullopt;
    return listing;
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
    return name == L"FAT" || name == L"FAT32";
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

std::error_code copy_file(const Folder& from, const std::string& name, const Folder& to,
                          const std::string& target, const std::string& temp, std::uint64_t& size)
{
    UniqueHandle in(CreateFileW(child(from.path_, name).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in)
        return last_error();
    BY_HANDLE_FILE_INFORMATION source{};
    if (GetFileType(in.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(in.get(), &source) ||
        (source.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::operation_not_supported);
    size = (static_cast<std::uint64_t>(source.nFileSizeHigh) << 32) | source.nFileSizeLow;

    const bool via_temp = !temp.empty();
    const std::wstring target_path = child(to.path_, target);
    const std::wstring written = via_temp ? child(to.path_, temp) : target_path;
    if (via_temp) {  // left behind by an interrupted run
        SetFileAttributesW(written.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(written.c_str());
    }
    UniqueHandle out(CreateFileW(written.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out)
        return last_error();

    std::error_code ec = copy_content(in.get(), out.get());
    if (!ec && !SetFileTime(out.get(), nullptr, &source.ftLastAccessTime, &source.ftLastWriteTime))
        ec = last_error();
    if (!ec && via_temp && !FlushFileBuffers(out.get()))
        ec = last_error();
    if (!out.close() && !ec)
        ec = last_error();
    DWORD attributes = (source.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? FILE_ATTRIBUTE_READONLY
                                                                            : FILE_ATTRIBUTE_NORMAL;
    if (!ec && !SetFileAttributesW(written.c_str(), attributes))
        ec = last_error();
    if (!ec && via_temp && !MoveFileExW(written.c_str(), target_path.c_str(), MOVEFILE_REPLACE_EXISTING))
        ec = last_error();
    if (ec && via_temp) {
        SetFileAttributesW(written.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(written.c_str());
    }
    return ec;
}

}  // namespace platform
