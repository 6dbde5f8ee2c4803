/*
 * Builds and recognises temporary file names, marked by a leading dot and a fixed suffix and kept
 * within 255 bytes by hashing long names.
 */
#include "platform/text/temp_name.hpp"

#include <cstdint>
#include <cstdio>

namespace platform {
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

std::string temp_name_for(const std::string& name, unsigned attempt)
{
    const std::string suffix = (attempt ? std::string(".").append(std::to_string(attempt)) : "") + TEMP_SUFFIX;
    std::string temp = "." + name + suffix;
    if (temp.size() <= NAME_MAX_BYTES)
        return temp;
    // A long name keeps a readable start and a hash of the whole, within the name limit.
    char hash[18];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(fnv1a(name)));
    // Leaves 224 bytes for attempt 0: 255 less 1 for the dot, 17 for the hash and 13 for the
    // suffix. name is longer than that here, so name[keep] exists.
    size_t keep = NAME_MAX_BYTES - 1 - (sizeof hash - 1) - suffix.size();
    // Moves back to a character's first byte, so no UTF-8 sequence is cut in half.
    while (keep > 0 && is_utf8_continuation(name[keep]))
        --keep;
    return std::string(".").append(name, 0, keep).append(hash).append(suffix);
}

bool is_temp_name(const std::string& name)
{
    const std::string suffix = TEMP_SUFFIX;
    // Something must stand between the dot and the suffix, so ".shelter-part" alone is refused.
    return name.size() > suffix.size() + 1 && name[0] == '.' && name.ends_with(suffix);
}

}  // namespace platform
