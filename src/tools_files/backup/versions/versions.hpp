#pragma once
// Earlier versions of the copied files: before a run replaces a copy, it moves the copy
// into a folder of that run among the versions, beside the copy on the backup disk, at
// the same path below it and under its own name, so a person finds and opens it without
// the program.

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/folder.hpp"

namespace tools_files {

/// "النسخ القديمة من {name}": the versions of the copy named `copy_name`, beside it.
std::string versions_name(std::string_view copy_name);
/// "2026-12-15 03-40-12": a run's folder among the versions, sortable, without ':'.
std::string run_folder_name(const std::tm& at);
/// The folder of a run whose clock said `at`, no later than the newest run's folder
/// `newest`: named one second after it, so the runs keep their order, with the clock
/// beside: "2026-12-15 03-40-13 (الساعة 2026-12-14 09-00-00)".
std::string run_folder_name_after(std::string_view newest, const std::tm& at);

/// A day of the calendar, counted from 1970-01-01.
using CalendarDay = long;
CalendarDay calendar_day(int year, int month, int day);
/// The time its run's clock said, "2026-12-14 09-00-00", from the name of a run's folder.
std::string_view run_folder_clock(std::string_view name);
/// The day its run's clock said, from the name of a run's folder among the versions;
/// nothing for another name.
std::optional<CalendarDay> run_folder_day(std::string_view name);
/// Of `names`, the run folders, in the order of their runs, oldest first.
std::vector<std::string> in_run_order(std::vector<std::string> names);
/// The day each run of `clock_days` (its clock's, in run order) stands for: no later than
/// any later run's clock says, since a later run cannot be earlier.
std::vector<CalendarDay> run_days(std::vector<CalendarDay> clock_days);
/// The day a run thins on, its clock saying `clock`, after runs of `days` (run_days):
/// its clock, unless that lies more than four weeks after the newest run, a jump that a
/// later run has to confirm first: till then the newest run's day.
CalendarDay thinning_day(const std::vector<CalendarDay>& days, CalendarDay clock);

/// Of one file's earlier versions, made on `days` (oldest first), those to keep on
/// `today`: every one of the last 30 days, then the last one of each week (Monday to
/// Sunday) for a year, then the last one of each month; and always the newest.
std::vector<bool> versions_to_keep(const std::vector<CalendarDay>& days, CalendarDay today);

/// Removes from the versions of the copy `copy_name` in `destination` those that
/// versions_to_keep lets go on `today`, and the folders they leave empty; folders of other
/// names stay. What cannot be removed now is left for a later run. Given `since`, a day
/// they were thinned, only the weeks and months where a run's folder reached the age of a
/// rule after it are looked at: the others stand as that thinning left them.
void thin_versions(const platform::Folder& destination, const std::string& copy_name, CalendarDay today,
                   std::optional<CalendarDay> since = std::nullopt);

/// What the versions of the copy `copy_name` in `destination` hold, in bytes.
std::uint64_t versions_size(const platform::Folder& destination, const std::string& copy_name);

/// Removes, from the oldest run's folder among the versions of the copy `copy_name` in
/// `destination` that has any, the versions that a newer run's folder holds a later
/// version of: never the newest earlier version of a file. Gives the bytes it freed, 0
/// when every version left is the newest of its file.
std::uint64_t remove_oldest_versions(const platform::Folder& destination, const std::string& copy_name);

/// The versions one run keeps, shared by the run's walks: its folder is made with the
/// first copy it replaces, so a run that replaces nothing leaves no trace.
class RunVersions {
public:
    /// The versions of the copy named `copy_name` in `destination`, this run's under the
    /// time `start`.
    RunVersions(std::shared_ptr<const platform::Folder> destination, std::string copy_name, const std::tm& start);

    /// The folder for the earlier versions of the copy's folder at `path` (names from the
    /// copy's root), made when missing; nothing when it cannot be, with `error` saying why.
    std::shared_ptr<const platform::Folder> folder_for(const std::vector<std::string>& path, std::error_code& error);

    /// True for the folder of all the versions, which a walk of a source that holds the
    /// backup never enters.
    bool is_versions_folder(const platform::FolderIdentity& id) const;

    /// thin_versions on thinning_day of the run's start. A run that doubts its clock
    /// leaves its folder, empty when it replaced nothing, for the next run to confirm it.
    void thin();

    /// This run's folder when its clock was no later than the newest run's: named after
    /// that one, with the clock it saw; "" otherwise.
    const std::string& clock_behind() const { return clock_behind_; }

private:
    std::shared_ptr<const platform::Folder> destination_;
    std::string copy_name_;
    std::string versions_name_;
    std::tm start_;
    std::string run_name_;  // "" until the first version
    std::string clock_behind_;
    CalendarDay today_;
    mutable std::mutex mutex_;
    platform::FolderIdentity versions_id_;
    std::shared_ptr<const platform::Folder> run_folder_;  // none until the first version
};

}  // namespace tools_files
