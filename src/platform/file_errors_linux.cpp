/*
 * Decides by error number whether a copy can go on, and leaves portable conditions to the standard
 * library.
 */
#include "platform/file_errors.hpp"

#include <cerrno>

namespace platform {

bool ends_the_copy(const std::error_code& error)
{
    // Another category's numbers mean something else: CopyError's 1 is no errno value.
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return false;
    switch (error.value()) {
    case EROFS:
    case EIO:
    case ENODEV:
    case ENXIO:
    case ENOTCONN:
    case ESTALE:
    case ENOMEDIUM:
        return true;
    default:
        return false;
    }
}

std::error_condition file_error_condition(const std::error_code& error)
{
    return error.default_error_condition();
}

}  // namespace platform
