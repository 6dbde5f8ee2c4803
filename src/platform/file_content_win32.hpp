#pragma once
// The content of one open file copied into another on Windows, its holes kept.

#include <windows.h>

#include <cstdint>
#include <system_error>

namespace platform {

/// Copies the content of `in`, whose information is `source` and length `size`, into
/// `out` from where each stands; of a sparse source only the ranges that hold data, the
/// copy made sparse too, so the holes stay holes.
std::error_code copy_content(HANDLE in, HANDLE out, const BY_HANDLE_FILE_INFORMATION& source, std::uint64_t size);

}  // namespace platform
