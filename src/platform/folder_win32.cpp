#include "platform/folder.hpp"

#include <windows.h>

#include <cstdint>

#include "platform/folder_win32.hpp"
#include "platform/reparse_tags_win32.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

// The \\?\ form lifts the 260-character limit of the plain Win32 paths.
std::wstring long_path(const std::string& path)
{
    // Windows does not normalize a path that carries the prefix, so relative parts, "." and
    // forward slashes have to be resolved before it is added.
    std::wstring wide = wide_from_utf8(path);
    DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return wide;
    // The first call counts the terminating null, the second does not, hence the resize after it.
    // For "C:\a" they return 5 and then 4.
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(n);
    // Trailing separators go, but a drive root such as "C:\" has exactly 3 characters and keeps
    // its own, because "C:" alone means something else.
    while (full.size() > 3 && full.back() == L'\\')
        full.pop_back();
    // This test has to precede the one for network paths, since a prefixed path also begins with
    // two backslashes. "\\server\share\x" becomes "\\?\UNC\server\share\x", and "C:\data" becomes
    // "\\?\C:\data".
    if (full.rfind(L"\\\\?\\", 0) == 0)
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

void fill(FileInfo& out, DWORD attributes, DWORD size_high, DWORD size_low, const FILETIME& modified,
          const FILETIME& accessed)
{
    out.regular = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    // The high half is widened before the shift, which would otherwise overflow 32 bits. High 1
    // and low 5 give 4294967301 bytes.
    out.size = (static_cast<std::uint64_t>(size_high) << 32) | size_low;
    out.modified = file_time(modified);
    out.accessed = file_time(accessed);
    out.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// Why `path` is not a folder of its own, entered without going through a link; nothing
// when it is one. A reparse point of another kind than a link is such a folder.
std::error_code not_own_folder(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return last_error();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::make_error_code(std::errc::not_a_directory);
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && is_link(path))
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return {};
}

}  // namespace

// Unlike open_sub, this accepts a link to a folder, so the starting folder may be reached through
// one. `error` may be null.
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
    if (const std::error_code cause = not_own_folder(path)) {
        if (error)
            *error = cause;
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

std::error_code Folder::set_times(const std::string& name, const FileTimes& times) const
{
    // Writing attributes is allowed on a read-only file too.
    UniqueHandle file(CreateFileW(child(path_, name).c_str(), FILE_WRITE_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    const FILETIME accessed = filetime_of(times.accessed), modified = filetime_of(times.modified);
    return file && SetFileTime(file.get(), nullptr, &accessed, &modified) ? std::error_code{} : last_error();
}

// RemoveDirectoryW fails on a folder with entries, so no content can be lost here.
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
    if (const std::error_code cause = not_own_folder(path))
        throw std::system_error(cause, name);
    return Folder(path);
}

bool Folder::open_to_others(const Folder&) const
{
    // Who may write a folder on Windows is its access list, inherited from its parent,
    // not an owner and a mode; on FAT and exFAT disks every user may write alike.
    return false;
}

// Two paths to the same folder give the same pair, links included, since the handle is opened on
// the target. When the folder cannot be queried the result is a default FolderIdentity.
FolderIdentity Folder::identity() const
{
    UniqueHandle h(open_for_info(path_));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h || !GetFileInformationByHandle(h.get(), &info))
        return {};
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

std::error_code Folder::info(const std::string& name, bool follow, FileInfo& out) const
{
    std::wstring path = child(path_, name);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return last_error();
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || (!follow && is_link(path))) {
        fill(out, data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime,
             data.ftLastAccessTime);
        out.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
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

std::optional<LinkedFile> Folder::linked_file(const std::string& name, const FolderIdentity&,
                                             std::error_code& error) const
{
    UniqueHandle h(open_for_info(child(path_, name)));
    if (!h) {
        error = last_error();
        return std::nullopt;
    }
    std::wstring final(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h.get(), final.data(), static_cast<DWORD>(final.size()), 0);
    if (n == 0 || n >= final.size()) {
        error = last_error();
        return std::nullopt;
    }
    final.resize(n);
    const size_t slash = final.rfind(L'\\');
    return LinkedFile{Folder(final.substr(0, slash)), utf8_from_wide(final.substr(slash + 1))};
}

Folder::Folder(Folder&& other) noexcept = default;
Folder& Folder::operator=(Folder&& other) noexcept = default;
Folder::~Folder() = default;

struct FolderReader::State {
    // Emptied once the search has been started, which keeps next() from starting it again.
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

// Only the pattern is built here. The disk is first touched in next(), which is also where an
// unreadable folder shows up.
FolderReader::FolderReader(const Folder& folder) : state_(new State{child(folder.path_, "*")}) {}
FolderReader::FolderReader(FolderReader&& other) noexcept = default;
FolderReader& FolderReader::operator=(FolderReader&& other) noexcept = default;
FolderReader::~FolderReader() = default;

// Fills `batch` with up to 1024 names and returns false when there are none left or the read
// failed; failed_ tells which. A folder of 2500 entries gives 1024, 1024 and 452 names, then
// false. Names read before a failure are still returned, and the following call returns false.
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
            // A link to a folder also has the directory attribute and lands among the folders,
            // where open_sub later refuses it.
            auto& names = (s.data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? batch.folders : batch.files;
            names.push_back(utf8_from_wide(name));
        }
        // Reads one entry ahead and overwrites s.data, so the name has to be taken out first. When
        // a batch fills up, this entry waits there for the next call.
        s.has_data = FindNextFileW(s.find, &s.data) != 0;
        if (!s.has_data && GetLastError() != ERROR_NO_MORE_FILES)
            failed_ = true;
    }
    return !batch.folders.empty() || !batch.files.empty();
}

}  // namespace platform
