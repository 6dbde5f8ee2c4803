/*
 * Picks the user's message for a failed write: a full disk has its own, other errors share one.
 */
#include "tools_files/pdf/file_output.hpp"

#include "platform/file_errors.hpp"
#include "tools_files/pdf/errors.hpp"

namespace tools_files {

std::string cannot_write(const std::error_code& error)
{
    if (platform::file_error_condition(error) == std::errc::no_space_on_device)
        return DISK_FULL;
    return CANNOT_WRITE;
}

}  // namespace tools_files
