#include "platform/memory.hpp"

namespace platform {

// The Windows heap keeps freed blocks for reuse by itself (its low-fragmentation heap).
void keep_freed_memory() {}

}  // namespace platform
