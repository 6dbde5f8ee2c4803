#pragma once
// Paths are UTF-8 text throughout the program; these meet the standard library's path type.

#include <filesystem>
#include <string>

namespace platform {

std::filesystem::path fs_path(const std::string& utf8);
std::string utf8_string(const std::filesystem::path& path);

}  // namespace platform
