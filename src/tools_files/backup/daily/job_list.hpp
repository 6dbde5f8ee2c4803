#pragma once
// The job list backups.json: the daily backups registered from the page, in order.

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scheduler.hpp"

namespace tools_files {

/// A JSON array of jobs; each job keeps its members in the order task, src, dst, time.
using Jobs = nlohmann::ordered_json;

inline constexpr const char* JOBS_FILE = "backups.json";

/// One job.
Jobs make_job(const std::string& task, const std::string& src, const std::string& dst, const std::string& time);
/// A member of a job as text; "" when it is missing or no text.
std::string job_text(const Jobs& job, const char* key);
/// True for an object with a "task" text.
bool is_job(const Jobs& entry);

/// The job list: an empty list when there is none yet, nothing when the file is there but
/// holds no JSON list, one nested too deep (bounded_json.hpp), or cannot be read.
std::optional<Jobs> read_jobs();
/// Renames the job list to "backups.json.unreadable-YYYYMMDD-HHMMSS" (a free name, never
/// replacing a file) and gives the new path. Throws std::filesystem::filesystem_error.
std::string keep_jobs_aside(const std::tm& now);
/// Replaces the job list with `jobs`; throws on failure.
void save_jobs(const Jobs& jobs);

/// The jobs that the system's daily tasks of this program describe, in their order: the
/// tasks whose arguments copy two folders (daily_command_line.hpp).
Jobs jobs_from_tasks(const std::vector<platform::ScheduledTask>& tasks);

}  // namespace tools_files
