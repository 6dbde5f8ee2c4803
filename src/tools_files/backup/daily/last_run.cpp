#include "tools_files/backup/daily/last_run.hpp"

#include <cstdio>
#include <sstream>

#include "helpers/data_files.hpp"
#include "platform/private_files.hpp"
#include "tools_files/backup/daily/backup_log.hpp"

namespace tools_files {
namespace {

constexpr size_t TIME_LENGTH = 16;  // YYYY-MM-DD HH:MM

std::optional<LogTime> time_of(const std::string& line)
{
    LogTime t;
    int used = 0;
    if (line.size() < TIME_LENGTH ||
        std::sscanf(line.c_str(), "%4d-%2d-%2d %2d:%2d%n", &t.year, &t.month, &t.day, &t.hour, &t.minute, &used) != 5 ||
        used != static_cast<int>(TIME_LENGTH))
        return std::nullopt;
    return t;
}

// The counts' part of a line: "نسخ N، متغيرش N، فشل N"; gives the failed count.
std::optional<std::uint64_t> failed_count(const std::string& rest)
{
    const std::string mark = "، فشل ";
    const size_t at = rest.rfind(mark);
    if (!rest.starts_with("نسخ ") || at == std::string::npos)
        return std::nullopt;
    try {
        return std::stoull(rest.substr(at + mark.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::string read_backup_log()
{
    try {
        return platform::read_private_file(helpers::data_path(BACKUP_LOG));
    } catch (...) {
        return "";
    }
}

std::optional<LoggedRun> last_run(const std::string& log, const std::string& src, const std::string& dst,
                                  bool copies_only)
{
    const std::string folders = "  " + src + " -> " + dst + "  ";
    std::optional<LoggedRun> last;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::optional<LogTime> ended = time_of(line);
        if (!ended || line.compare(TIME_LENGTH, folders.size(), folders) != 0)
            continue;
        const std::string rest = line.substr(TIME_LENGTH + folders.size());
        LoggedRun run{*ended, "", 0, line};
        for (const char* why : NOT_COPIED)
            if (rest == why)
                run.not_copied = why;
        if (run.not_copied.empty()) {
            const std::optional<std::uint64_t> failed = failed_count(rest);
            if (!failed)
                continue;
            run.failed = *failed;
        } else if (copies_only) {
            continue;
        }
        // Lines come oldest first, but a clock put back could write an older time later.
        if (!last || !(run.ended < last->ended))
            last = std::move(run);
    }
    return last;
}

bool went_wrong(const LoggedRun& run)
{
    return run.failed > 0 || run.not_copied == MISSING_DISK || run.not_copied == MISSING_SOURCE;
}

std::string last_run_text(const LoggedRun& run)
{
    const std::string when = run.line.substr(0, TIME_LENGTH);
    if (!run.not_copied.empty())
        return when + "  " + run.not_copied;
    return when + "  " + (run.failed == 0 ? std::string("تمام") : "فشل " + std::to_string(run.failed));
}

}  // namespace tools_files
