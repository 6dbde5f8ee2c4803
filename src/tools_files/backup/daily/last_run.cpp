#include "tools_files/backup/daily/last_run.hpp"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>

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

std::optional<std::uint64_t> count_at(std::string_view& rest, std::string_view word)
{
    if (!rest.starts_with(word))
        return std::nullopt;
    rest.remove_prefix(word.size());
    std::uint64_t count = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
    if (ec != std::errc() || end == rest.data())
        return std::nullopt;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    return count;
}

// The counts' part of a line, "نسخ N، متغيرش N، فشل N" and what may follow after a comma;
// gives the failed count.
std::optional<std::uint64_t> failed_count(std::string_view rest)
{
    const bool counted = count_at(rest, "نسخ ") && count_at(rest, "، متغيرش ");
    const std::optional<std::uint64_t> failed = counted ? count_at(rest, "، فشل ") : std::nullopt;
    if (!failed || !(rest.empty() || rest.starts_with("، ")))
        return std::nullopt;
    return failed;
}

// A line's fields: "TIME  SRC -> DST  REST", where the rest holds no two spaces.
struct LineFields {
    LogTime ended;
    std::string_view src, dst, rest;
};

std::optional<LineFields> fields_of(std::string_view line)
{
    const std::optional<LogTime> ended = time_of(std::string(line.substr(0, TIME_LENGTH)));
    const size_t rest = line.rfind("  ");
    if (!ended || line.substr(TIME_LENGTH, 2) != "  " || rest == std::string_view::npos || rest <= TIME_LENGTH)
        return std::nullopt;
    const std::string_view folders = line.substr(TIME_LENGTH + 2, rest - TIME_LENGTH - 2);
    const size_t arrow = folders.find(" -> ");
    if (arrow == std::string_view::npos)
        return std::nullopt;
    return LineFields{*ended, folders.substr(0, arrow), folders.substr(arrow + 4), line.substr(rest + 2)};
}

// The job whose log lines `fields` are: written with log_name, or, for a line from before
// it, with loggable, and then only when the line splits in one way.
bool is_of(const LineFields& fields, const std::string& src, const std::string& dst)
{
    if (is_log_name(fields.src) && is_log_name(fields.dst))
        return fields.src == log_name(src) && fields.dst == log_name(dst);
    return fields.dst.find(" -> ") == std::string_view::npos && fields.src == loggable(src) &&
           fields.dst == loggable(dst);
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
    std::optional<LoggedRun> last;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::optional<LineFields> fields = fields_of(line);
        if (!fields || !is_of(*fields, src, dst))
            continue;
        LoggedRun run{fields->ended, "", 0, line};
        for (const char* why : NOT_COPIED)
            if (fields->rest == why)
                run.not_copied = why;
        if (run.not_copied.empty()) {
            const std::optional<std::uint64_t> failed = failed_count(fields->rest);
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
