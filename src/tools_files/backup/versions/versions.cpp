#include "tools_files/backup/versions/versions.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>

namespace tools_files {

using platform::Folder;

std::string versions_name(std::string_view copy_name)
{
    return "النسخ القديمة من " + std::string(copy_name);
}

std::string run_folder_name(const std::tm& at)
{
    char text[80];  // room for any year the type can hold
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d-%02d-%02d", at.tm_year + 1900, at.tm_mon + 1, at.tm_mday,
                  at.tm_hour, at.tm_min, at.tm_sec);
    return text;
}

namespace {

constexpr CalendarDay EVERY_VERSION_DAYS = 30;
constexpr CalendarDay WEEKLY_VERSION_DAYS = 365;
constexpr CalendarDay THINNED_MARGIN_DAYS = 7;
// The longest step of the clock from the newest run that a run takes on its own word:
// three weeks away and more, not a clock set a year ahead.
constexpr CalendarDay TRUSTED_JUMP_DAYS = 28;
constexpr long SECONDS_A_DAY = 24 * 60 * 60;
constexpr std::size_t STAMP_LENGTH = 19;  // "2026-12-15 03-40-12"
// Beside the name of a run that ran after a later clock's: the clock it saw.
constexpr std::string_view CLOCK_OPENING = " (الساعة ";

// The civil date of `day` (Howard Hinnant's civil_from_days).
void civil_date(CalendarDay day, long& year, long& month, long& month_day)
{
    const long z = day + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    month_day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

// The time a stamp at the start of `name` names, in seconds from 1970-01-01 00:00 of the
// same clock. Read by hand: the restore view reads every run's name for each file.
std::optional<long long> stamp_seconds(std::string_view name)
{
    constexpr std::string_view PATTERN = "0000-00-00 00-00-00";
    if (name.size() < STAMP_LENGTH)
        return std::nullopt;
    for (size_t i = 0; i < STAMP_LENGTH; ++i)
        if (PATTERN[i] == '0' ? name[i] < '0' || name[i] > '9' : name[i] != PATTERN[i])
            return std::nullopt;
    const auto number = [&](size_t at, size_t digits) {
        int value = 0;
        for (size_t i = at; i < at + digits; ++i)
            value = value * 10 + (name[i] - '0');
        return value;
    };
    const int month = number(5, 2), day = number(8, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return static_cast<long long>(calendar_day(number(0, 4), month, day)) * SECONDS_A_DAY + number(11, 2) * 3600 +
           number(14, 2) * 60 + number(17, 2);
}

CalendarDay day_of(long long seconds)
{
    return static_cast<CalendarDay>(seconds >= 0 ? seconds / SECONDS_A_DAY : (seconds - SECONDS_A_DAY + 1) / SECONDS_A_DAY);
}

// The number of an older program's folder of the same second as another, "NAME (2)"; 0
// for the first.
long again_number(const std::string& name)
{
    const bool numbered = name.size() > STAMP_LENGTH + 3 && name.compare(STAMP_LENGTH, 2, " (") == 0 &&
                          name.back() == ')';
    return numbered ? std::strtol(name.c_str() + STAMP_LENGTH + 2, nullptr, 10) : 0;
}

// Whether run folder `a` comes before `b`: by their stamps, then by that number.
bool runs_before(const std::string& a, const std::string& b)
{
    const int stamps = a.compare(0, STAMP_LENGTH, b, 0, STAMP_LENGTH);
    return stamps != 0 ? stamps < 0 : again_number(a) < again_number(b);
}

// The Monday-to-Sunday week of `day`: 1970-01-01 was a Thursday, and no run is older.
CalendarDay week_of(CalendarDay day)
{
    return (day + 3) / 7;
}

// The month of `day` as year * 12 + month.
long month_of(CalendarDay day)
{
    long year = 0, month = 0, month_day = 0;
    civil_date(day, year, month, month_day);
    return year * 12 + month;
}

}  // namespace

CalendarDay calendar_day(int year, int month, int day)
{
    const long y = year - (month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string run_folder_name_after(std::string_view newest, const std::tm& at)
{
    const long long next = stamp_seconds(newest).value_or(0) + 1;
    const CalendarDay day = day_of(next);
    const long long second = next - static_cast<long long>(day) * SECONDS_A_DAY;
    long year = 0, month = 0, month_day = 0;
    civil_date(day, year, month, month_day);
    std::tm after{};
    after.tm_year = static_cast<int>(year - 1900), after.tm_mon = static_cast<int>(month - 1);
    after.tm_mday = static_cast<int>(month_day), after.tm_hour = static_cast<int>(second / 3600);
    after.tm_min = static_cast<int>(second / 60 % 60), after.tm_sec = static_cast<int>(second % 60);
    return run_folder_name(after) + std::string(CLOCK_OPENING) + run_folder_name(at) + ")";
}

std::string_view run_folder_clock(std::string_view name)
{
    // Beside the name of a run that ran after a later clock's, the clock it saw.
    const std::string_view rest = name.substr(std::min(name.size(), STAMP_LENGTH));
    if (rest.substr(0, CLOCK_OPENING.size()) == CLOCK_OPENING && rest.back() == ')')
        return rest.substr(CLOCK_OPENING.size(), rest.size() - CLOCK_OPENING.size() - 1);
    return name.substr(0, STAMP_LENGTH);
}

std::optional<CalendarDay> run_folder_day(std::string_view name)
{
    if (!stamp_seconds(name))
        return std::nullopt;
    const std::optional<long long> clock = stamp_seconds(run_folder_clock(name));
    return clock ? std::optional<CalendarDay>(day_of(*clock)) : std::nullopt;
}

std::vector<std::string> in_run_order(std::vector<std::string> names)
{
    std::erase_if(names, [](const std::string& name) { return !run_folder_day(name); });
    std::sort(names.begin(), names.end(), runs_before);
    return names;
}

std::vector<CalendarDay> run_days(std::vector<CalendarDay> clock_days)
{
    for (size_t i = clock_days.size(); i-- > 1;)
        clock_days[i - 1] = std::min(clock_days[i - 1], clock_days[i]);
    return clock_days;
}

CalendarDay thinning_day(const std::vector<CalendarDay>& days, CalendarDay clock)
{
    return !days.empty() && clock - days.back() > TRUSTED_JUMP_DAYS ? days.back() : clock;
}

std::vector<bool> versions_to_keep(const std::vector<CalendarDay>& days, CalendarDay today)
{
    std::vector<bool> keep(days.size(), true);
    for (size_t i = 0; i + 1 < days.size(); ++i) {  // the newest, last, always stays
        const CalendarDay age = today - days[i];
        if (age > WEEKLY_VERSION_DAYS)
            keep[i] = month_of(days[i + 1]) != month_of(days[i]);
        else if (age > EVERY_VERSION_DAYS)
            keep[i] = week_of(days[i + 1]) != week_of(days[i]);
    }
    return keep;
}

namespace {

// A run's folder among the versions.
struct RunFolder {
    std::string name;
    CalendarDay day;
};

// The run folders among the versions in `versions`, in run order, oldest first.
std::vector<std::string> run_folders(const Folder& versions)
{
    std::vector<std::string> names;
    platform::Listing batch;
    for (platform::FolderReader reader(versions); reader.next(batch);)
        for (std::string& name : batch.folders)
            names.push_back(std::move(name));
    return in_run_order(std::move(names));
}

// The days the runs of `runs` (in run order) stand for.
std::vector<CalendarDay> days_of(const std::vector<std::string>& runs)
{
    std::vector<CalendarDay> days;
    days.reserve(runs.size());
    for (const std::string& name : runs)
        days.push_back(*run_folder_day(name));
    return run_days(std::move(days));
}

// Calls `each` with every file below `folder`, its folder and its path from `folder`.
template <class Each>
void for_each_file(const Folder& folder, const std::vector<std::string>& path, Each&& each)
{
    std::vector<std::string> subfolders;
    platform::Listing batch;
    for (platform::FolderReader reader(folder); reader.next(batch);) {
        for (const std::string& name : batch.files)
            each(folder, path, name);
        for (std::string& name : batch.folders)
            subfolders.push_back(std::move(name));
    }
    for (const std::string& name : subfolders)
        if (std::optional<Folder> sub = folder.open_sub(name)) {
            std::vector<std::string> below = path;
            below.push_back(name);
            for_each_file(*sub, below, each);
        }
}

// Removes the empty folders below a run's folder, which removing versions left.
void remove_emptied_folders(const Folder& folder)
{
    std::vector<std::string> subfolders;
    platform::Listing batch;
    for (platform::FolderReader reader(folder); reader.next(batch);)
        for (std::string& name : batch.folders)
            subfolders.push_back(std::move(name));
    for (const std::string& name : subfolders)
        if (std::optional<Folder> sub = folder.open_sub(name)) {
            remove_emptied_folders(*sub);
            folder.remove_empty_folder(name);  // refused while anything stays in it
        }
}

bool holds_file(const Folder& run, const std::vector<std::string>& path, const std::string& name)
{
    const Folder* at = &run;
    std::optional<Folder> below;
    for (const std::string& folder : path) {
        below = at->open_sub(folder);
        if (!below)
            return false;
        at = &*below;
    }
    platform::FileInfo info;
    return !at->info(name, false, info) && info.regular;
}

// Thins, period by period (`period_of` a day), the runs (newest first) of the periods
// that hold a run older than `after` days and no older than `until`: of those, with
// `since`, only the periods where such a run was no older than `after` on that day.
template <class PeriodOf>
void thin_periods(const Folder& versions, const std::vector<RunFolder>& runs, CalendarDay today,
                  std::optional<CalendarDay> since, PeriodOf period_of, CalendarDay after, CalendarDay until)
{
    const auto in_zone = [&](const RunFolder& run) { return today - run.day > after && today - run.day <= until; };
    const auto newly = [&](const RunFolder& run) { return in_zone(run) && (!since || *since - run.day <= after); };
    for (size_t first = 0, end; first < runs.size(); first = end) {
        end = first;
        while (end < runs.size() && period_of(runs[end].day) == period_of(runs[first].day))
            ++end;
        if (end - first < 2 || std::none_of(runs.begin() + first, runs.begin() + end, newly))
            continue;
        // The paths met in the period's newer runs: an older version of one of them goes.
        std::set<std::string> seen;
        for (size_t k = first; k < end; ++k)
            if (std::optional<Folder> run = versions.open_sub(runs[k].name)) {
                const bool may_remove = in_zone(runs[k]);
                for_each_file(*run, {}, [&](const Folder& folder, const std::vector<std::string>& path,
                                            const std::string& name) {
                    std::string file;
                    for (const std::string& part : path)
                        file += part + "/";
                    file += name;
                    if (may_remove && seen.count(file))
                        folder.remove_file(name);
                    else
                        seen.insert(std::move(file));
                });
                remove_emptied_folders(*run);
                versions.remove_empty_folder(runs[k].name);
            }
    }
}

}  // namespace

void thin_versions(const Folder& destination, const std::string& copy_name, CalendarDay today,
                   std::optional<CalendarDay> since)
{
    std::optional<Folder> versions = destination.open_sub(versions_name(copy_name));
    if (!versions)
        return;
    // Newest first: in each period the newest version of a file is met first, and stays.
    const std::vector<std::string> names = run_folders(*versions);
    const std::vector<CalendarDay> days = days_of(names);
    std::vector<RunFolder> runs;
    runs.reserve(names.size());
    for (size_t k = names.size(); k-- > 0;)
        runs.push_back({names[k], days[k]});
    thin_periods(*versions, runs, today, since, week_of, EVERY_VERSION_DAYS, WEEKLY_VERSION_DAYS);
    thin_periods(*versions, runs, today, since, month_of, WEEKLY_VERSION_DAYS,
                 std::numeric_limits<CalendarDay>::max());
}


std::uint64_t versions_size(const Folder& destination, const std::string& copy_name)
{
    std::uint64_t total = 0;
    if (std::optional<Folder> versions = destination.open_sub(versions_name(copy_name)))
        for_each_file(*versions, {}, [&](const Folder& folder, const std::vector<std::string>&, const std::string& name) {
            platform::FileInfo info;
            if (!folder.info(name, false, info))
                total += info.size;
        });
    return total;
}

std::uint64_t remove_oldest_versions(const Folder& destination, const std::string& copy_name)
{
    std::optional<Folder> versions = destination.open_sub(versions_name(copy_name));
    if (!versions)
        return 0;
    const std::vector<std::string> runs = run_folders(*versions);
    for (size_t oldest = 0; oldest < runs.size(); ++oldest) {
        std::vector<Folder> newer;
        for (size_t k = oldest + 1; k < runs.size(); ++k)
            if (std::optional<Folder> run = versions->open_sub(runs[k]))
                newer.push_back(std::move(*run));
        std::optional<Folder> run = versions->open_sub(runs[oldest]);
        if (!run)
            continue;
        std::uint64_t freed = 0;
        for_each_file(*run, {}, [&](const Folder& folder, const std::vector<std::string>& path, const std::string& name) {
            platform::FileInfo info;
            const bool later = std::any_of(newer.begin(), newer.end(),
                                           [&](const Folder& n) { return holds_file(n, path, name); });
            if (later && !folder.info(name, false, info) && !folder.remove_file(name))
                freed += info.size;
        });
        remove_emptied_folders(*run);
        versions->remove_empty_folder(runs[oldest]);
        if (freed > 0)
            return freed;
    }
    return 0;
}

RunVersions::RunVersions(std::shared_ptr<const Folder> destination, std::string copy_name, const std::tm& start)
    : destination_(std::move(destination)),
      copy_name_(std::move(copy_name)),
      versions_name_(versions_name(copy_name_)),
      start_(start),
      today_(calendar_day(start.tm_year + 1900, start.tm_mon + 1, start.tm_mday))
{
    if (std::optional<Folder> versions = destination_->open_sub(versions_name_))
        versions_id_ = versions->identity();
}

std::shared_ptr<const Folder> RunVersions::folder_for(const std::vector<std::string>& path, std::error_code& error)
{
    try {
        std::shared_ptr<const Folder> folder;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!run_folder_) {
                // The versions are copies of the source's files: their folder is as
                // private as the copy's, not as open as a backup area shared by all.
                const std::optional<Folder> copy = destination_->open_sub(copy_name_);
                const Folder versions = destination_->create_sub(versions_name_, copy ? *copy : *destination_);
                versions_id_ = versions.identity();
                // After the newest run, even one of the same second or of a later clock's,
                // which may just have made its folder.
                while (!run_folder_) {
                    const std::vector<std::string> runs = run_folders(versions);
                    const std::string name = run_folder_name(start_);
                    const bool behind = !runs.empty() && name <= runs.back().substr(0, STAMP_LENGTH);
                    run_name_ = behind ? run_folder_name_after(runs.back(), start_) : name;
                    clock_behind_ = behind ? run_name_ : "";
                    bool made = false;
                    auto run = std::make_shared<const Folder>(versions.create_sub(run_name_, versions, &made));
                    if (made)
                        run_folder_ = std::move(run);
                }
            }
            folder = run_folder_;
        }
        for (const std::string& name : path)
            folder = std::make_shared<const Folder>(folder->create_sub(name, *folder));
        return folder;
    } catch (const std::system_error& e) {
        error = e.code();
        return nullptr;
    }
}

void RunVersions::thin()
{
    std::optional<Folder> versions = destination_->open_sub(versions_name_);
    if (!versions)
        return;
    std::vector<std::string> earlier = run_folders(*versions);
    std::erase(earlier, run_name_);
    const std::vector<CalendarDay> days = days_of(earlier);
    const CalendarDay today = thinning_day(days, today_);
    if (today != today_ && run_name_.empty()) {
        // What tells the next run this clock's day; without it, the next one doubts it too.
        std::error_code unmarked;
        folder_for({}, unmarked);
    }
    // Each run thins as it ends, on its day: the versions were thinned on the newest run's
    // day or later, when it took its clock's word and this clock moves no run's day back.
    // A week's margin covers runs stopped before they did.
    std::optional<CalendarDay> since;
    const size_t n = days.size();
    if (today == today_ && n > 0 && today_ >= days[n - 1] &&
        (n == 1 || days[n - 1] - days[n - 2] <= TRUSTED_JUMP_DAYS))
        since = days[n - 1] - THINNED_MARGIN_DAYS;
    thin_versions(*destination_, copy_name_, today, since);
}

bool RunVersions::is_versions_folder(const platform::FolderIdentity& id) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return versions_id_ != platform::FolderIdentity{} && versions_id_ == id;
}

}  // namespace tools_files
