#pragma once
// UTF-8 and the UTF-16 text of the Windows API; only the Windows side of the layer uses these.

#include <string>

namespace platform {

std::wstring wide_from_utf8(const std::string& utf8);
std::string utf8_from_wide(const std::wstring& wide);

}  // namespace platform
