/*
 * Tells a folder's file system by the name Windows gives for the volume that holds its path; a
 * failed query counts as `other`.
 */
#include "platform/folder.hpp"

#include <windows.h>

#include <string>

namespace platform {

FileSystemKind Folder::file_system_kind() const
{
    wchar_t root[MAX_PATH + 1] = {};
    wchar_t file_system[MAX_PATH + 1] = {};
    // A volume can be mounted in a folder as well as at a drive letter, so its root is asked for,
    // not cut from the path.
    if (!GetVolumePathNameW(path_.c_str(), root, MAX_PATH + 1))
        return FileSystemKind::other;
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, file_system,
                               MAX_PATH + 1))
        return FileSystemKind::other;
    const std::wstring name = file_system;
    if (name == L"FAT" || name == L"FAT32")
        return FileSystemKind::fat;
    if (name == L"exFAT")
        return FileSystemKind::exfat;
    return name == L"NTFS" ? FileSystemKind::ntfs : FileSystemKind::other;
}

bool Folder::keeps_windows_names() const
{
    return true;
}

bool Folder::on_pseudo_file_system() const
{
    return false;  // Windows mounts none inside a folder tree that a walk enters
}

}  // namespace platform
