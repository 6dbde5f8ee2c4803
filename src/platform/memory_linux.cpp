#include "platform/memory.hpp"

#include <malloc.h>

namespace platform {

namespace {

// Buffers up to this size come from the heap and stay there once freed.
constexpr int KEPT_BYTES = 64 * 1024 * 1024;

}  // namespace

void keep_freed_memory()
{
    mallopt(M_TRIM_THRESHOLD, KEPT_BYTES);
    mallopt(M_MMAP_THRESHOLD, KEPT_BYTES);
}

}  // namespace platform
