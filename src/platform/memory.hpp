#pragma once
// How the C library's allocator treats memory that is freed.

namespace platform {

/// Keeps freed memory in the process for the next allocation instead of handing it back
/// to the system at once: work that makes and frees large buffers by the thousand (a
/// PDF written page by page) then spends its time working, not in the kernel.
void keep_freed_memory();

}  // namespace platform
