#pragma once
// The small decisions of an incremental copy, kept apart so they can be checked case by case.

#include "platform/folder.hpp"

namespace tools_files {

/// True when `copy` stands for `source` unchanged: the same size, and modified in the
/// same whole second or later. A FAT disk keeps times in 2-second steps, rounding odd
/// seconds down, so there a copy one second older still counts as the same.
bool is_unchanged(const platform::FileInfo& source, const platform::FileInfo& copy,
                  bool two_second_times);

}  // namespace tools_files
