#pragma once
// The kinds of file system whose ways with names and times a copy onto them follows.

namespace platform {

/// FAT (FAT12/16/32), exFAT and NTFS, the disks made for Windows, and every other.
enum class FileSystemKind { fat, exfat, ntfs, other };

}  // namespace platform
