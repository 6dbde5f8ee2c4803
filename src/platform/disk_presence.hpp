#pragma once
// Whether the disk of a backup's folder, the source or the destination, is there.

#include <string>

namespace platform {

/// True when folder `path` is not there, or is the empty mount-point folder of a disk
/// that is not plugged in: a folder under a removable-media folder (/media, /run/media,
/// /mnt) that lies on that folder's own file system. A folder that is there, or a file
/// in its place, gives false: the copy then says what is wrong.
bool disk_missing(const std::string& path);

}  // namespace platform
