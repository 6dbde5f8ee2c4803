#include "platform/cp1256.hpp"

#include <windows.h>

#include "platform/wide_text_win32.hpp"

namespace platform {

std::string decode_cp1256(const std::string& bytes)
{
    if (bytes.empty())
        return "";
    const int n = MultiByteToWideChar(1256, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(1256, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
    return utf8_from_wide(wide);
}

}  // namespace platform
