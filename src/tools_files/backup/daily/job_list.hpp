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
/// holds no JSON list (or cannot be read).
std::optional<Jobs> read_jobs();
/// Renames the job list to "backups.json.unreadable-YYYYMMDD-HHMMSS" (a free name, never
/// replacing a file) and gives the new path. Throws std::filesystem::filesystem_error.
std::string keep_jobs_aside(const std::tm& now);
/// Replaces the job list with `jobs`; throws on failure.
void save_jobs(const Jobs& jobs);

/// The jobs that the system's daily tasks of this program describe, in their order:
/// tasks whose arguments are "--backup", source, destination.
Jobs jobs_from_tasks(const std::vector<platform::ScheduledTask>& tasks);

/// What a daily task passes after the program: "--backup", `src`, `dst`, and the data
/// folder the window uses, which the scheduler's environment may not point to.
std::vector<std::string> daily_run_arguments(const std::string& src, const std::string& dst);
/// The arguments of the run that catches up missed days, with the same data folder.
std::vector<std::string> catch_up_arguments();

inline constexpr const char* CATCH_UP_OPTION = "--catch-up";
/// The run that removes every daily task and the catch-up entry, for the uninstaller.
inline constexpr const char* REMOVE_ALL_OPTION = "--remove-daily-backups";

}  // namespace tools_files
