#pragma once
// What the mount table (Linux's /proc/self/mountinfo) says of a file system.

#include <string>
#include <string_view>

#include "platform/file_system_kind.hpp"

namespace platform {

/// The type of the file system mounted from device `major`:`minor` in mountinfo text
/// ("fuseblk", "vfat"...); empty when no line names that device.
std::string mount_type(std::string_view mountinfo, unsigned major, unsigned minor);

/// The kind of a file system of type `type` ("vfat", "msdos", "exfat", "ntfs3"), also as
/// FUSE mounts name it ("fuseblk.exfat", "fuse.fusefat"); `other` for every other type,
/// plain "fuseblk" among them, which names no file system.
FileSystemKind kind_of_type(std::string_view type);

/// True for a type that holds no files of the user (proc, sysfs, devtmpfs...).
bool is_pseudo_type(std::string_view type);

}  // namespace platform
