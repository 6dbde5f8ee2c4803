#pragma once
// Where the system keeps its fonts.

#include <string>

namespace platform {

/// %WINDIR%\Fonts, or C:\Windows\Fonts when WINDIR is not set.
std::string windows_font_folder();
/// The path of font file `name` (any letter case) among the system's fonts, or "".
/// With WINDIR set (Windows, or a Windows fonts folder given on purpose) only that folder counts.
std::string find_font_file(const std::string& name);
/// The system's sans-serif face that covers Arabic.
std::string default_font_file();

}  // namespace platform
