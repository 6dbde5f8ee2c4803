#pragma once
// UTF-8 and the UTF-16 text of the Windows API; only the Windows side of the layer uses these.

#include <string>
#include <vector>

namespace platform {

std::wstring wide_from_utf8(const std::string& utf8);
std::string utf8_from_wide(const std::wstring& wide);
/// The words after the program of Windows command line `line`, split as every program
/// started with it splits them (CommandLineToArgvW); none when it cannot be split.
std::vector<std::string> arguments_of(const std::wstring& line);

}  // namespace platform
