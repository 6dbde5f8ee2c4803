#pragma once
// The content of one open file copied into another on Linux, its holes kept.

#include <sys/types.h>

#include <system_error>

namespace platform {

/// Copies the `size` bytes the source `in` had when it was looked at into `out`; of a
/// `sparse` one, its data regions only, so its holes stay holes. A file that grows
/// meanwhile gives a copy of its old length, one that shrinks a shorter copy: either way
/// the source is seen to have changed once it is read, and the copy is not taken for complete.
std::error_code copy_content(int in, int out, off_t size, bool sparse);

}  // namespace platform
