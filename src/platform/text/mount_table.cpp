/*
 * Looks up a device's file system type in mountinfo text and sorts type names into kinds.
 * mount_type walks the text line by line, with next_field eating each line from the left; its
 * result is in the form that kind_of_type and is_pseudo_type take.
 */
#include "platform/text/mount_table.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace platform {
namespace {

constexpr std::array<std::string_view, 22> PSEUDO_TYPES = {
    "proc",     "sysfs",      "devtmpfs",  "devpts",  "cgroup",     "cgroup2",  "securityfs", "debugfs",
    "tracefs",  "pstore",     "bpf",       "configfs", "fusectl",   "mqueue",   "hugetlbfs",  "autofs",
    "binfmt_misc", "efivarfs", "selinuxfs", "nsfs",    "rpc_pipefs", "devfs"};

// Cuts the first space-separated field off line and returns it; an empty result means the line is
// used up.
std::string_view next_field(std::string_view& line)
{
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const size_t end = std::min(line.find(' '), line.size());
    std::string_view field = line.substr(0, end);
    line.remove_prefix(end);
    return field;
}

bool names_device(std::string_view field, unsigned major, unsigned minor)
{
    unsigned a = 0, b = 0;
    const char* end = field.data() + field.size();
    auto [colon, e1] = std::from_chars(field.data(), end, a);
    if (e1 != std::errc() || colon == end || *colon != ':')
        return false;
    auto [rest, e2] = std::from_chars(colon + 1, end, b);
    // The second number must reach the end of the field, so "98:0x" does not match 98:0.
    return e2 == std::errc() && rest == end && a == major && b == minor;
}

}  // namespace

std::string mount_type(std::string_view mountinfo, unsigned major, unsigned minor)
{
    // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw": the device is
    // the third field, the type the first after the lone "-".
    while (!mountinfo.empty()) {
        const size_t end = std::min(mountinfo.find('\n'), mountinfo.size());
        std::string_view line = mountinfo.substr(0, end);
        // The last line may lack a newline; min keeps the cut within the text.
        mountinfo.remove_prefix(std::min(end + 1, mountinfo.size()));
        next_field(line);
        next_field(line);
        if (!names_device(next_field(line), major, minor))
            continue;
        // The optional fields before "-" vary in number, so the type is found by the dash and not
        // by position.
        for (std::string_view field = next_field(line); !field.empty(); field = next_field(line))
            if (field == "-")
                return std::string(next_field(line));
    }
    return {};
}

FileSystemKind kind_of_type(std::string_view type)
{
    // "fuse.fusefat" is cut to "fusefat" and so counts as fat; plain "fuseblk" has no dot, keeps
    // its name and ends as other.
    for (std::string_view fuse : {"fuse.", "fuseblk."})
        if (type.substr(0, fuse.size()) == fuse)
            type.remove_prefix(fuse.size());
    // Tested before fat, because "exfat" contains "fat" too.
    if (type.find("exfat") != std::string_view::npos)
        return FileSystemKind::exfat;
    if (type == "msdos" || type.find("fat") != std::string_view::npos)
        return FileSystemKind::fat;
    if (type.find("ntfs") != std::string_view::npos)
        return FileSystemKind::ntfs;
    return FileSystemKind::other;
}

bool is_pseudo_type(std::string_view type)
{
    return std::find(PSEUDO_TYPES.begin(), PSEUDO_TYPES.end(), type) != PSEUDO_TYPES.end();
}

}  // namespace platform
