#include "platform/folder.hpp"

#include <windows.h>

#include <string>

namespace platform {

bool Folder::two_second_times() const
{
    wchar_t root[MAX_PATH + 1] = {};
    wchar_t file_system[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(path_.c_str(), root, MAX_PATH + 1))
        return false;
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, file_system,
                               MAX_PATH + 1))
        return false;
    std::wstring name = file_system;
    return name == L"FAT" || name == L"FAT32" || name == L"exFAT";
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
