#include "platform/staged_copy.hpp"

#include <windows.h>

#include "platform/folder_win32.hpp"

namespace platform {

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

}  // namespace platform
