#include "tools_files/backup/versions/versions.hpp"

#include <algorithm>
#include <cstdio>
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

// The Monday-to-Sunday week of `day`: 1970-01-01 was a Thursday, and no run is older.
CalendarDay week_of(CalendarDay day)
{
    return (day + 3) / 7;
}

// The month of `day` as year * 12 + month.
long month_of(CalendarDay day)
{
    // The civil calendar from a day count (Howard Hinnant's days_from_civil, reversed).
    const long z = day + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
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

std::optional<CalendarDay> run_folder_day(std::string_view name)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const std::string text(name.substr(0, 19));
    if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d-%2d-%2d", &year, &month, &day, &hour, &minute,
                                         &second) != 6 ||
        month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return calendar_day(year, month, day);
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

// The run folders among the versions in `versions`, oldest first.
std::vector<std::string> run_folders(const Folder& versions)
{
    std::vector<std::string> runs;
    platform::Listing batch;
    for (platform::FolderReader reader(versions); reader.next(batch);)
        for (const std::string& name : batch.folders)
            if (run_folder_day(name))
                runs.push_back(name);
    std::sort(runs.begin(), runs.end());
    return runs;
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
    std::vector<RunFolder> runs;
    for (const std::string& name : run_folders(*versions))
        runs.insert(runs.begin(), {name, *run_folder_day(name)});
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
      run_name_(run_folder_name(start)),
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
                const Folder versions = destination_->create_sub(versions_name_, *destination_);
                versions_id_ = versions.identity();
                // A run of the same second before this one keeps its folder.
                std::string name = run_name_;
                for (int again = 2; !run_folder_; ++again) {
                    bool made = false;
                    auto run = std::make_shared<const Folder>(versions.create_sub(name, versions, &made));
                    if (made)
                        run_folder_ = std::move(run);
                    name = run_name_ + " (" + std::to_string(again) + ")";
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

void RunVersions::thin() const
{
    // Each run thins as it ends: the versions were thinned on the day of the newest run's
    // folder before today, or later. A week's margin covers runs stopped before they did.
    std::optional<CalendarDay> since;
    if (std::optional<Folder> versions = destination_->open_sub(versions_name_))
        for (const std::string& name : run_folders(*versions))
            if (const std::optional<CalendarDay> day = run_folder_day(name); day && *day < today_)
                since = *day - THINNED_MARGIN_DAYS;
    thin_versions(*destination_, copy_name_, today_, since);
}

bool RunVersions::is_versions_folder(const platform::FolderIdentity& id) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return versions_id_ != platform::FolderIdentity{} && versions_id_ == id;
}

}  // namespace tools_files
