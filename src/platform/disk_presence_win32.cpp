#include <windows.h>

#include "platform/disk_presence.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {

// A drive letter that is not plugged in has no mount-point folder: the folder is simply not there.
bool disk_missing(const std::string& path)
{
    if (GetFileAttributesW(wide_from_utf8(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_NOT_READY ||
           error == ERROR_INVALID_DRIVE || error == ERROR_BAD_NETPATH || error == ERROR_BAD_NET_NAME;
}

}  // namespace platform
