#include "tools_files/backup/copy_rules.hpp"

#include <cstdint>
#include <cstdio>

namespace tools_files {
namespace {

constexpr size_t NAME_MAX_BYTES = 255;
constexpr const char* TEMP_SUFFIX = ".shelter-part";

std::uint64_t fnv1a(const std::string& text)
{
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

bool is_utf8_continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

bool is_unchanged(const platform::FileInfo& source, const platform::FileInfo& copy,
                  bool two_second_times)
{
    if (source.size != copy.size)
        return false;
    const std::int64_t slack = two_second_times ? 2 : 0;
    return copy.modified.sec + slack >= source.modified.sec;
}

std::string temp_name_for(const std::string& name)
{
    std::string temp = "." + name + TEMP_SUFFIX;
    if (temp.size() <= NAME_MAX_BYTES)
        return temp;
    // A long name keeps a readable start and a hash of the whole, within the name limit.
    char hash[18];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a(name)));
    size_t keep = NAME_MAX_BYTES - 1 - (sizeof hash - 1) - std::char_traits<char>::length(TEMP_SUFFIX);
    while (keep > 0 && is_utf8_continuation(name[keep]))
        --keep;
    return "." + name.substr(0, keep) + hash + TEMP_SUFFIX;
}

}  // namespace tools_files
