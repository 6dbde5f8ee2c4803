#pragma once
// Text in Windows' Arabic code page, 1256.

#include <string>

namespace platform {

/// `bytes` read as Windows code page 1256 (Arabic), as UTF-8; every byte gives a letter.
std::string decode_cp1256(const std::string& bytes);

}  // namespace platform
