#pragma once
// The small decisions of an incremental copy, kept apart so they can be checked case by case.

#include <string>
#include <string_view>

#include "platform/folder.hpp"

namespace tools_files {

/// True when `copy` stands for `source` unchanged: the same size, and modified in the
/// same whole second or later. A FAT disk keeps times in 2-second steps, rounding odd
/// seconds down, so there a copy one second older still counts as the same.
bool is_unchanged(const platform::FileInfo& source, const platform::FileInfo& copy,
                  bool two_second_times);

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
