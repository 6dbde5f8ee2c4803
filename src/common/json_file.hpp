#pragma once
// JSON files of the program's own read with a fallback, and their values as text.

#include <string>

#include <nlohmann/json.hpp>

namespace common {

/// The JSON value in the file at `path`, or `fallback` when it is missing, unreadable,
/// begins with a byte-order mark, is not UTF-8, not JSON or nested too deep
/// (bounded_json.hpp). Never throws.
nlohmann::json read_json_file(const std::string& path, const nlohmann::json& fallback);

/// The JSON value of a file's content `text`, or `fallback` when it begins with a
/// byte-order mark, is not UTF-8 or not JSON. Never throws.
nlohmann::json json_of_file_text(const std::string& text, const nlohmann::json& fallback);

/// A JSON value as text: a string as itself, null as "", anything else as JSON.
std::string as_text(const nlohmann::json& value);

}  // namespace common
