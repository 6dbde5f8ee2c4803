/*
 * Tells links from other reparse points by the tag a directory search returns, without opening the
 * entry itself.
 */
#include "platform/reparse_tags_win32.hpp"

namespace platform {

bool is_link_tag(DWORD tag)
{
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT || tag == IO_REPARSE_TAG_RESERVED_ZERO;
}

bool is_link(const std::wstring& path)
{
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileExW(path.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    // dwReserved0 holds the tag only when the reparse attribute is set, so both are needed.
    return (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && is_link_tag(data.dwReserved0);
}

}  // namespace platform
