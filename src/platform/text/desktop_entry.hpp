#pragma once
// The text of freedesktop.org desktop entries.

#include <string>
#include <vector>

namespace platform {

/// An Exec value that runs `program` with `args`, quoted by the Desktop Entry rules.
std::string desktop_exec(const std::string& program, const std::vector<std::string>& args);

/// A lock or file name made only of safe characters, from any text.
std::string safe_file_name(const std::string& text);

}  // namespace platform
