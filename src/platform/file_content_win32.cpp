/*
 * Copies one open file's bytes into another and compares two files, in pieces of up to 1 MiB.
 * copy_content sends a sparse source through copy_allocated_ranges, which seeks both handles to
 * each range that holds data and lets copy_to_end move the bytes; other sources go straight to
 * copy_to_end. Copying relies on the handles' own file positions, which each read and write moves
 * on. same_content opens handles of its own and takes the source's stamp before and after reading
 * it.
 */
#include "platform/file_content_win32.hpp"

#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/folder.hpp"
#include "platform/folder_win32.hpp"
#include "platform/reparse_tags_win32.hpp"

namespace platform {
namespace {

// Copies up to `length` bytes from where both handles stand. The source's end stops it early
// without an error, so UINT64_MAX means all that is left. For 2.5 MiB the loop asks for 1 MiB, 1
// MiB and 512 KiB.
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
            // Only the first query may fall back to a full copy; once `query` has moved on, some
            // ranges are already copied and a failure is reported.
            if (query.FileOffset.QuadPart != 0)
                return last_error();
            // The source's disk cannot tell its ranges: all of it is copied, holes as zeros.
            if (!seek(in, 0) || !seek(out, 0))
                return last_error();
            return copy_to_end(in, out, UINT64_MAX);
        }
        // `got` counts bytes, not ranges. With ERROR_MORE_DATA the buffer still holds valid
        // ranges, which are copied before the next query.
        const size_t count = got / sizeof ranges[0];
        for (size_t i = 0; i < count; ++i) {
            if (!seek(in, ranges[i].FileOffset.QuadPart) || !seek(out, ranges[i].FileOffset.QuadPart))
                return last_error();
            if (auto ec = copy_to_end(in, out, static_cast<std::uint64_t>(ranges[i].Length.QuadPart)))
                return ec;
        }
        if (all)
            break;
        // Without a last range to go on from, the same query would be repeated forever.
        if (count == 0)
            return std::make_error_code(std::errc::io_error);
        const LONGLONG next = ranges[count - 1].FileOffset.QuadPart + ranges[count - 1].Length.QuadPart;
        // Goes on behind the last range copied, with the end of the query unchanged: for a size of
        // 1048576 and a last range at 131072 of 65536 bytes, `next` is 196608 and 851968 bytes are
        // left to ask about.
        query.Length.QuadPart -= next - query.FileOffset.QuadPart;
        query.FileOffset.QuadPart = next;
    }
    // The length, with any hole at the end.
    if (!seek(out, static_cast<std::int64_t>(size)) || !SetEndOfFile(out))
        return last_error();
    return {};
}

HANDLE open_to_read(const std::wstring& path, DWORD flags)
{
    // Other programs may go on writing, renaming or deleting the file while it is open here, so a
    // reader has to find out for itself whether it changed.
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr);
}

// Reads up to `size` bytes from where `h` stands, fewer only at the end.
bool read_up_to(HANDLE h, char* buffer, DWORD size, DWORD& got)
{
    // One ReadFile may give less than asked. Filling the buffer keeps two files read side by side
    // at the same offsets.
    got = 0;
    while (got < size) {
        DWORD n = 0;
        if (!ReadFile(h, buffer + got, size - got, &n, nullptr))
            return false;
        if (n == 0)
            break;
        got += n;
    }
    return true;
}

// What tells that a file was written to: its size and its content and change times.
bool stamp_of(HANDLE h, FILE_BASIC_INFO& basic, FILE_STANDARD_INFO& standard)
{
    return GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic) &&
           GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard);
}

}  // namespace

std::error_code same_content(const Folder& from, const std::string& name, const Folder& to,
                             const std::string& target, bool& same)
{
    same = false;
    if (is_link(child(from.path_, name)))  // looked at before it is opened, as stage_copy does
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    const UniqueHandle source(open_to_read(child(from.path_, name), 0));
    if (!source)
        return last_error();
    // With this flag a link is opened itself, not what it leads to.
    const UniqueHandle copy(open_to_read(child(to.path_, target), FILE_FLAG_OPEN_REPARSE_POINT));
    if (!copy)
        return last_error();
    FILE_BASIC_INFO before{}, copied{};
    FILE_STANDARD_INFO before_size{}, copied_size{};
    if (!stamp_of(source.get(), before, before_size) || !stamp_of(copy.get(), copied, copied_size))
        return last_error();
    // Different lengths settle the answer without reading; `same` is still false.
    if (before_size.Directory || copied_size.Directory ||
        before_size.EndOfFile.QuadPart != copied_size.EndOfFile.QuadPart)
        return {};
    std::vector<char> theirs(1 << 20), ours(theirs.size());
    for (;;) {
        DWORD got = 0, kept = 0;
        if (!read_up_to(source.get(), theirs.data(), static_cast<DWORD>(theirs.size()), got) ||
            !read_up_to(copy.get(), ours.data(), static_cast<DWORD>(ours.size()), kept))
            return last_error();
        // The counts are compared first, so memcmp sees only bytes that both reads filled in this
        // round.
        if (got != kept || std::memcmp(theirs.data(), ours.data(), got) != 0)
            return {};
        if (got == 0)
            break;
    }
    FILE_BASIC_INFO after{};
    FILE_STANDARD_INFO after_size{};
    if (!stamp_of(source.get(), after, after_size))
        return last_error();
    // Equal bytes are not enough: a source written to meanwhile leaves `same` false, without an
    // error.
    same = after_size.EndOfFile.QuadPart == before_size.EndOfFile.QuadPart &&
           after.LastWriteTime.QuadPart == before.LastWriteTime.QuadPart &&
           after.ChangeTime.QuadPart == before.ChangeTime.QuadPart;
    return {};
}

std::error_code copy_content(HANDLE in, HANDLE out, const BY_HANDLE_FILE_INFORMATION& source, std::uint64_t size)
{
    // Only the sparse way uses `size`; the other reads until the source ends.
    if (source.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE)
        return copy_allocated_ranges(in, out, size);
    return copy_to_end(in, out, UINT64_MAX);
}

}  // namespace platform
