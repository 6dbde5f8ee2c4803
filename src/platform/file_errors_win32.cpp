/*
 * Sorts Windows error numbers into those that end a copy and those that need a portable condition
 * of their own.
 */
#include "platform/file_errors.hpp"

#include <windows.h>

namespace platform {

bool ends_the_copy(const std::error_code& error)
{
    // The cases below are Windows numbers, so a code of any other category, such as CopyError's,
    // must not reach them.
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
    // Reached by other categories and by system numbers without a case above, for which the
    // library's own mapping holds.
    return error.default_error_condition();
}

}  // namespace platform
