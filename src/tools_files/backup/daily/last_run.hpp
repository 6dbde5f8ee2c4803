#pragma once
// What the backup log says about a job's runs.

#include <cstdint>
#include <optional>
#include <string>

namespace tools_files {

/// A moment as the log writes it, to the minute.
struct LogTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    auto operator<=>(const LogTime&) const = default;
};

/// One line of the log about a job.
struct LoggedRun {
    LogTime ended;
    /// Why the run copied nothing (one of NOT_COPIED), "" for a run that copied.
    std::string not_copied;
    std::uint64_t failed = 0;  ///< files that could not be copied
    std::string line;          ///< the whole line, without its line break
};

/// The whole backup log; "" when there is none or it cannot be read.
std::string read_backup_log();

/// The last line of `log` about a run from `src` to `dst`; with `copies_only`, the last
/// run that copied (found both folders and was the only run of them).
std::optional<LoggedRun> last_run(const std::string& log, const std::string& src, const std::string& dst,
                                  bool copies_only = false);

/// True for a run that failed files or found its disk or its source missing; a run left
/// to another one of the same folders did not go wrong.
bool went_wrong(const LoggedRun& run);

/// "YYYY-MM-DD HH:MM  تمام", "… فشل N", or the time and why the run copied nothing
/// ("… الهارد مش موجود").
std::string last_run_text(const LoggedRun& run);

}  // namespace tools_files
