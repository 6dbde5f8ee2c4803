#include "platform/file_content_win32.hpp"

#include <winioctl.h>

#include <algorithm>
#include <vector>

#include "platform/folder_win32.hpp"

namespace platform {
namespace {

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

}  // namespace

std::error_code copy_content(HANDLE in, HANDLE out, const BY_HANDLE_FILE_INFORMATION& source, std::uint64_t size)
{
    if (source.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE)
        return copy_allocated_ranges(in, out, size);
    return copy_to_end(in, out, UINT64_MAX);
}

}  // namespace platform
