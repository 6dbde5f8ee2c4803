#pragma once
// The checks and names of a daily backup.

#include <ctime>
#include <string>

#include "platform/path_style.hpp"

namespace tools_files {

/// True for "H:MM" or "HH:MM" from 0:00 to 23:59 (ASCII digits only).
bool valid_time(const std::string& time);
/// `time` filled on the left with "0" to five characters: "7:05" -> "07:05".
std::string padded_time(const std::string& time);
/// When a job registered at `time` ("H:MM" or "HH:MM", valid) runs next after `now`, as
/// "YYYY-MM-DD HH:MM": today when that minute is still to come, else tomorrow.
std::string next_run_text(const std::string& time, const std::tm& now);
/// "Quillnest Backup {number}-{HHMMSS}".
std::string task_name(size_t number, const std::tm& registered);
/// True when `dst` is `src` or lies inside it, comparing normalised path components.
bool inside_source(const std::string& src, const std::string& dst, platform::PathStyle style);

}  // namespace tools_files
