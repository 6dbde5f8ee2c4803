#pragma once
// Group 4 coding lives in a part of its own: libtiff and the codecs it brings along are
// loaded only when a compression meets a one-bit picture, not at every start of the tools.

#include <cstddef>
#include <string>

#include "platform/loadable.hpp"

namespace tools_files {

inline constexpr const char* GROUP4_PART = "PageSqueeze-group4";
inline constexpr const char* GROUP4_FUNCTION = "quillnest_group4";

/// What the part offers: codes `bits` (`ccitt_group4`'s arguments) and hands the result to
/// `take` with `context`; 1 when it did, 0 when libtiff failed.
using Group4Function = int (*)(const char* bits, std::size_t size, int width, int height,
                               void (*take)(void* context, const char* coded, std::size_t size), void* context);

/// The coding itself, inside the part. Throws std::runtime_error when libtiff fails.
std::string group4_by_libtiff(const std::string& bits, int width, int height);

}  // namespace tools_files
