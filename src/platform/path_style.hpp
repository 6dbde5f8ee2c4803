#pragma once

namespace platform {

/// How paths are spelled: Windows (backslash, drive letters, shares) or POSIX (slash).
enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle native_path_style = PathStyle::Windows;
#else
inline constexpr PathStyle native_path_style = PathStyle::Posix;
#endif

}  // namespace platform
