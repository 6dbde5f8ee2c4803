#include "tools_files/backup/copy/copy_rules.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "common/unicode_text.hpp"
#include "platform/text/utf32_text.hpp"

namespace tools_files {
namespace {

constexpr std::string_view DEVICE_NAMES[] = {"CON", "PRN", "AUX", "NUL"};
constexpr std::string_view NUMBERED_DEVICES[] = {"COM", "LPT"};
constexpr std::string_view NOT_IN_WINDOWS_NAMES = "<>:\"/\\|?*";
constexpr std::string_view TWIN_MARK = " (حروف مختلفة ";
constexpr size_t NAME_MAX_BYTES = 255;

using platform::FileSystemKind;
using platform::FileTime;

// FAT and exFAT keep local time from 1980 to 2107, in a zone the copy does not know (the
// mount's on Linux, that of whichever computer writes on Windows): a day less at each end
// is held in every zone.
constexpr FileTime WINDOWS_DISKS_OLDEST = {315619200, 0};  // 1980-01-02 00:00:00 UTC
constexpr FileTime FAT_NEWEST = {4354732798, 0};           // 2107-12-30 23:59:58 UTC
constexpr FileTime EXFAT_NEWEST = {4354732799, 0};         // 2107-12-30 23:59:59 UTC
// NTFS counts 100-nanosecond steps from 1601 in 63 bits, to the year 30828.
constexpr FileTime NTFS_OLDEST = {-11644473600, 0};
constexpr FileTime NTFS_NEWEST = {910692730085, 477580700};
// Other disks hold wider ranges than any date a file has; this one keeps sums of times
// from overflowing.
constexpr FileTime OTHER_OLDEST = {-(std::int64_t{1} << 40), 0};
constexpr FileTime OTHER_NEWEST = {std::int64_t{1} << 40, 0};

// The comparison goes by whole seconds, as some drivers keep no fraction (exFAT through
// FUSE, ext4 with small inodes); FAT keeps 2-second steps, and so, to be safe, does exFAT,
// whose 10-millisecond part not every driver writes.
constexpr TimeRules FAT_RULES = {2, WINDOWS_DISKS_OLDEST, FAT_NEWEST};
constexpr TimeRules EXFAT_RULES = {2, WINDOWS_DISKS_OLDEST, EXFAT_NEWEST};
constexpr TimeRules NTFS_RULES = {1, NTFS_OLDEST, NTFS_NEWEST};
constexpr TimeRules OTHER_RULES = {1, OTHER_OLDEST, OTHER_NEWEST};

// FAT keeps a file's size in 32 bits; exFAT, NTFS and the Linux disks hold more than any
// USB disk. Names: 255 units of what the system hands the driver, UTF-16 on Windows' disks
// (FAT's long names too), bytes on ext4 and the other Linux disks. No path limit applies:
// on Linux every file is reached through its folder's handle, on Windows through paths
// in the \\?\ form (folder_win32.cpp), which lift the 260-character limit.
constexpr std::uint64_t FAT_LARGEST_FILE = (std::uint64_t{1} << 32) - 1;
constexpr std::size_t NAME_MAX_UNITS = 255;
constexpr DiskLimits FAT_LIMITS = {FAT_LARGEST_FILE, NAME_MAX_UNITS, DiskLimits::Units::utf16_units};
constexpr DiskLimits WINDOWS_DISK_LIMITS = {UINT64_MAX, NAME_MAX_UNITS, DiskLimits::Units::utf16_units};
constexpr DiskLimits OTHER_LIMITS = {UINT64_MAX, NAME_MAX_UNITS, DiskLimits::Units::utf8_bytes};

bool earlier(const FileTime& a, const FileTime& b)
{
    return a.sec < b.sec || (a.sec == b.sec && a.nsec < b.nsec);
}

char upper_ascii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_device_name(std::string_view base)
{
    std::string upper(base);
    std::transform(upper.begin(), upper.end(), upper.begin(), upper_ascii);
    if (std::find(std::begin(DEVICE_NAMES), std::end(DEVICE_NAMES), upper) != std::end(DEVICE_NAMES))
        return true;
    return upper.size() == 4 && upper[3] >= '1' && upper[3] <= '9' &&
           std::find(std::begin(NUMBERED_DEVICES), std::end(NUMBERED_DEVICES), upper.substr(0, 3)) !=
               std::end(NUMBERED_DEVICES);
}

// The upper case of one code point, as a Windows disk compares names.
char32_t upper_code_point(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)  // Latin-1
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))  // Latin Extended-A pairs
        return c & ~char32_t{1};
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c & 1) ? c : c - 1;
    if (c == 0x3C2)  // final sigma
        return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9)  // Greek
        return c - 0x20;
    if (c == 0x3AC)  // Greek with tonos
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 0x25;
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F)  // Cyrillic
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

std::uint32_t name_hash(std::string_view name)
{
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

}  // namespace

TimeRules time_rules(FileSystemKind kind)
{
    switch (kind) {
    case FileSystemKind::fat:
        return FAT_RULES;
    case FileSystemKind::exfat:
        return EXFAT_RULES;
    case FileSystemKind::ntfs:
        return NTFS_RULES;
    case FileSystemKind::other:
        break;
    }
    return OTHER_RULES;
}

DiskLimits limits_of(FileSystemKind kind, bool windows_names)
{
    switch (kind) {
    case FileSystemKind::fat:
        return FAT_LIMITS;
    case FileSystemKind::exfat:
    case FileSystemKind::ntfs:
        return WINDOWS_DISK_LIMITS;
    case FileSystemKind::other:
        break;
    }
    return windows_names ? WINDOWS_DISK_LIMITS : OTHER_LIMITS;
}

// Checked before each copy at every run: a comparison costs nothing beside the look-up
// before it, so nothing is kept of the files that did not fit, and a file refused once is
// copied as soon as it or the disk changes.
Fit fits_on_disk(std::string_view name, std::uint64_t size, const DiskLimits& limits)
{
    const std::size_t length =
        limits.name_units == DiskLimits::Units::utf16_units ? platform::utf16_length(name) : name.size();
    if (length > limits.longest_name)
        return Fit::name_too_long;
    return size > limits.largest_file ? Fit::too_large : Fit::fits;
}

FileTime kept_time(const FileTime& time, const TimeRules& rules)
{
    if (earlier(time, rules.oldest))
        return rules.oldest;
    return earlier(rules.newest, time) ? rules.newest : time;
}

CopyState state_of_copy(const platform::FileInfo& source, const platform::FileInfo& copy, const TimeRules& rules)
{
    if (source.size != copy.size)
        return CopyState::changed;
    // The kept time lies within the rules' range: taking steps from it never overflows.
    const std::int64_t kept = kept_time(source.modified, rules).sec;
    if (copy.modified.sec >= kept - (rules.step - 1))
        return CopyState::unchanged;
    return copy.modified.sec >= kept - (2 * rules.step - 1) ? CopyState::unsettled : CopyState::changed;
}

bool is_unsettled(const FileTime& modified, const TimeRules& rules, const FileTime& run_start)
{
    return !earlier(kept_time(modified, rules), {run_start.sec - rules.step, run_start.nsec});
}

bool stays_unsettled(const FileTime& modified, const TimeRules& rules, const FileTime& run_start)
{
    return is_unsettled(modified, rules, run_start) &&
           !earlier({run_start.sec + rules.step, run_start.nsec}, kept_time(modified, rules));
}

platform::FileTimes times_of_copy(const platform::FileTimes& source, const TimeRules& rules, const FileTime& run_start)
{
    platform::FileTimes copy{kept_time(source.accessed, rules), kept_time(source.modified, rules)};
    if (is_unsettled(source.modified, rules, run_start))
        copy.modified.sec -= rules.step;
    return copy;
}

bool name_allowed_on_windows_disk(std::string_view name)
{
    if (name.empty() || name.back() == '.' || name.back() == ' ')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || NOT_IN_WINDOWS_NAMES.find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.remove_suffix(1);
    return !is_device_name(base);
}

std::string folded_case(std::string_view name)
{
    std::u32string letters = common::to_u32(name);
    for (char32_t& c : letters)
        c = upper_code_point(c);
    return common::to_utf8(letters);
}

std::string case_twin_name(const std::string& name)
{
    // The extension stays last, so the marked copy still opens with its program.
    const size_t dot = name.rfind('.');
    const size_t split = (dot == std::string::npos || dot == 0) ? name.size() : dot;
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", static_cast<unsigned>(name_hash(name)));
    const std::string mark = std::string(TWIN_MARK) + hash + ")";
    const std::string extension = name.substr(split);
    std::string stem = name.substr(0, split);
    const size_t room = NAME_MAX_BYTES - std::min(NAME_MAX_BYTES, mark.size() + extension.size());
    if (stem.size() > room) {
        size_t keep = room;
        while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80)
            --keep;
        stem.resize(keep);
    }
    return stem + mark + extension;
}

}  // namespace tools_files
