#include "platform/reparse_tags_win32.hpp"

namespace platform {

bool is_link_tag(DWORD tag)
{
    return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT || tag == IO_REPARSE_TAG_RESERVED_ZERO;
}

}  // namespace platform
