#include "platform/staged_copy.hpp"

#include <unistd.h>

#include "platform/folder_linux.hpp"

namespace platform {

std::error_code make_durable(const Folder& folder, std::vector<StagedCopy*>&)
{
    // One flush of the whole disk costs about what one file's does, and a pulled USB
    // disk loses what the system still held for it.
    return syncfs(folder.fd_.get()) == 0 ? std::error_code{} : last_error();
}

}  // namespace platform
