/*
 * Judges a copy by size and whole seconds, without reading content.
 */
#include "tools_files/backup/copy_rules.hpp"

#include <cstdint>

namespace tools_files {

bool is_unchanged(const platform::FileInfo& source, const platform::FileInfo& copy,
                  bool two_second_times)
{
    if (source.size != copy.size)
        return false;
    const std::int64_t slack = two_second_times ? 1 : 0;
    // With slack 1, a copy at 100 passes for a source at 101, not 102.
    return copy.modified.sec + slack >= source.modified.sec;
}

}  // namespace tools_files
