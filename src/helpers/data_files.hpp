#pragma once
// The family's per-user files: where they lie, JSON read with a fallback and
// written in one step, and the command line that starts this program again.

#include <nlohmann/json.hpp>
#include <string>

namespace helpers {

inline constexpr const char* APP_DIR_NAME = "Quillnest";

/// The data root (base/Quillnest), created with any missing parents; throws on failure.
std::string _data_dir();

/// Path of `name` in the data folder (base/Quillnest/data), which is created on
/// every call; the file itself is not. Throws when the folder cannot be made.
std::string data_path(const std::string& name);

/// The JSON value held by data file `name`, or `fallback` when the file is missing,
/// unreadable, not UTF-8 or not JSON. Never throws.
nlohmann::json load_json(const std::string& name, const nlohmann::json& fallback);

/// The JSON value in the file at `path`, or `fallback` when it is missing, unreadable,
/// begins with a byte-order mark, is not UTF-8 or not JSON. Never throws.
nlohmann::json read_json_file(const std::string& path, const nlohmann::json& fallback);

/// A JSON value as text: a string as itself, null as "", anything else as JSON.
std::string as_text(const nlohmann::json& value);

/// `data` as the data files spell it: UTF-8, one blank of indent per level, CR LF.
std::string json_text(const nlohmann::json& data);
/// The same for a value whose objects keep their members in the order they were added.
std::string json_text(const nlohmann::ordered_json& data);

/// Replaces data file `name` with `data` through `name`.tmp and one rename; throws on failure.
void save_json(const std::string& name, const nlohmann::json& data);
void save_json(const std::string& name, const nlohmann::ordered_json& data);

/// The running program's executable path in double quotes.
std::string app_command();

}  // namespace helpers
