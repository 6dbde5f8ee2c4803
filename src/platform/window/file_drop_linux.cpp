#include "platform/window/file_drop.hpp"

namespace platform {

// X11 has no drop facility of its own: the XDND protocol is spoken by the toolkit's package.
bool take_dropped_files(std::uintptr_t, FilesDropped)
{
    return false;
}

}  // namespace platform
