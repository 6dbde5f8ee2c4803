#pragma once
// The small decisions of an incremental copy, kept apart so they can be checked case by case.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/folder.hpp"

namespace tools_files {

/// How a disk keeps the times of the copy, as far as comparing them goes.
struct TimeRules {
    std::int64_t step = 1;       ///< seconds of which the disk may round a time down
    platform::FileTime oldest;   ///< the oldest time it holds in every time zone
    platform::FileTime newest;   ///< the newest
};

/// The rules of the disks of `kind`.
TimeRules time_rules(platform::FileSystemKind kind);

/// `time`, or the time the rules hold nearest to it when it lies outside what they hold.
platform::FileTime kept_time(const platform::FileTime& time, const TimeRules& rules);

/// The times a copy is given for its source's: each the nearest the copy's disk holds.
platform::FileTimes times_of_copy(const platform::FileTimes& source, const TimeRules& rules);

/// True when `copy` stands for `source` unchanged: the same size, and modified in the
/// same whole second as the time the copy's disk keeps of the source's, or later. A disk
/// of 2-second steps rounds odd seconds down: there a copy one second older still counts
/// as the same.
bool is_unchanged(const platform::FileInfo& source, const platform::FileInfo& copy, const TimeRules& rules);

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
