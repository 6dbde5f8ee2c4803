#pragma once
// The family's per-user files: where they lie, JSON read with a fallback and
// written in one step, and the command line that starts this program again.

#include <nlohmann/json.hpp>
#include <string>

#include "common/json_file.hpp"
#include "platform/app_paths.hpp"

namespace helpers {

using platform::_data_dir;
using platform::APP_DIR_NAME;
using platform::data_path;

/// The JSON value held by data file `name`, or `fallback` when the file is missing,
/// unreadable, not UTF-8 or not JSON. Never throws.
nlohmann::json load_json(const std::string& name, const nlohmann::json& fallback);

using common::as_text;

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
