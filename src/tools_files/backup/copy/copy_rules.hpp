#pragma once
// The small decisions of an incremental copy, kept apart so they can be checked case by case.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folder.hpp"

namespace tools_files {

/// How a disk keeps the times of the copy, as far as comparing them goes.
struct TimeRules {
    /// Seconds of which the disk may round a time down; also how near its run a source is
    /// whose copy is unsettled, and how much older that copy is dated.
    std::int64_t step = 1;
    platform::FileTime oldest;   ///< the oldest time it holds in every time zone
    platform::FileTime newest;   ///< the newest
};

/// The rules of the disks of `kind`.
TimeRules time_rules(platform::FileSystemKind kind);

/// `time`, or the time the rules hold nearest to it when it lies outside what they hold.
platform::FileTime kept_time(const platform::FileTime& time, const TimeRules& rules);

/// What a copy's size and time tell of it beside its source's.
enum class CopyState {
    unchanged,  ///< it stands for the source
    unsettled,  ///< its time leaves open whether the source changed since: their content tells
    changed,
};

/// The state of `copy` beside `source`. Unchanged: the same size, and modified in the same
/// whole second as the time the copy's disk keeps of the source's, or later (a disk of
/// 2-second steps rounds odd seconds down: there one second older too). Unsettled: the
/// same size, and one step older than that, which is how an unsettled copy is marked.
/// Else changed.
CopyState state_of_copy(const platform::FileInfo& source, const platform::FileInfo& copy, const TimeRules& rules);

/// True when the copy of a source modified at `modified`, made by a run that began at
/// `run_start`, is unsettled: the source may have been written again since it was read
/// without its time telling, as that is not older than the run by more than a step.
bool is_unsettled(const platform::FileTime& modified, const TimeRules& rules, const platform::FileTime& run_start);

/// True when a copy found to hold its source's content by a run that began at `run_start`
/// stays unsettled: its source, modified at `modified`, is unsettled by this run too, and
/// not dated more than a step after its start. A source dated further ahead has a clock
/// gone wrong behind it: a change would give it an older time, which the copy's time
/// cannot tell anyway, as a copy newer than its source counts as unchanged.
bool stays_unsettled(const platform::FileTime& modified, const TimeRules& rules, const platform::FileTime& run_start);

/// The times a copy made by a run that began at `run_start` is given for its source's:
/// each the nearest the copy's disk holds, the modification time one step older still
/// when the copy is unsettled, so that the next run compares its content.
platform::FileTimes times_of_copy(const platform::FileTimes& source, const TimeRules& rules,
                                  const platform::FileTime& run_start);

/// What one file on a disk may be, as far as a copy can tell before writing it.
struct DiskLimits {
    std::uint64_t largest_file = UINT64_MAX;  ///< bytes
    std::size_t longest_name = 255;           ///< in `name_units`
    enum class Units { utf8_bytes, utf16_units } name_units = Units::utf8_bytes;
};

/// The limits of the disks of `kind`; `windows_names` tells, for the other kinds, that
/// the system hands them names in UTF-16 (every disk on Windows), not in bytes.
DiskLimits limits_of(platform::FileSystemKind kind, bool windows_names);

/// Whether a file fits its disk, and if not, why.
enum class Fit { fits, too_large, name_too_long };

/// Whether a file of `size` bytes named `name` (UTF-8) fits a disk of `limits`.
Fit fits_on_disk(std::string_view name, std::uint64_t size, const DiskLimits& limits);

/// True when a disk made for Windows (FAT, exFAT, NTFS) can hold the name `name`: none
/// of < > : " / \ | ? * nor a control character, no final dot or space, and not a
/// device's name (CON, PRN, AUX, NUL, COM1-9, LPT1-9), with or without an extension.
bool name_allowed_on_windows_disk(std::string_view name);

/// `name` folded to one case, so that two names a Windows disk takes for the same fold
/// to the same text (ASCII and the Latin, Greek and Cyrillic letters).
std::string folded_case(std::string_view name);

/// The name under which the copy keeps a file or folder whose name differs only in
/// case from another one's in the same folder: "Report (حروف مختلفة 1a2b3c4d).txt",
/// the same for the same name on every run.
std::string case_twin_name(const std::string& name);

}  // namespace tools_files
