#include "platform/folder.hpp"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/text/mount_table.hpp"

namespace platform {
namespace {

// statfs's f_type for exFAT and for any FUSE file system (whose kind the mount table tells).
constexpr long EXFAT_MAGIC = 0x2011BAB0;
constexpr long FUSE_MAGIC = 0x65735546;
constexpr long NTFS_MAGIC = 0x5346544E;  // the kernel's ntfs3 (and old ntfs) driver

// A FUSE file system on a disk of its own: in practice ntfs-3g or exfat-fuse, Windows'
// disks, which the mount table names alike.
constexpr const char* FUSE_BLOCK_DEVICE = "fuseblk";

// True when the folder `fd` keeps its modification time in 2-second steps: an odd second
// set on it reads back even. Its own time is put back.
bool keeps_even_seconds(int fd)
{
    struct stat before{};
    if (fstat(fd, &before) != 0)
        return false;
    const timespec odd[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec | 1, 0}};
    struct stat after{};
    if (futimens(fd, odd) != 0 || fstat(fd, &after) != 0)
        return false;
    const timespec back[2] = {{0, UTIME_OMIT}, before.st_mtim};
    futimens(fd, back);
    return after.st_mtim.tv_sec != odd[1].tv_sec;
}

// The type the mount table gives the file system of `fd` ("" when unknown).
std::string mount_type_of(int fd)
{
    struct stat st{};
    if (fstat(fd, &st) != 0)
        return {};
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return mount_type(table, major(st.st_dev), minor(st.st_dev));
}

}  // namespace

bool Folder::two_second_times() const
{
    struct statfs fs{};
    if (fstatfs(fd_.get(), &fs) != 0)
        return false;
    if (fs.f_type == MSDOS_SUPER_MAGIC || fs.f_type == EXFAT_MAGIC)
        return true;
    if (fs.f_type != FUSE_MAGIC)
        return false;
    const std::string type = mount_type_of(fd_.get());
    return is_fat_type(type) || (type == FUSE_BLOCK_DEVICE && keeps_even_seconds(fd_.get()));
}

bool Folder::keeps_windows_names() const
{
    struct statfs fs{};
    if (fstatfs(fd_.get(), &fs) != 0)
        return false;
    if (fs.f_type == MSDOS_SUPER_MAGIC || fs.f_type == EXFAT_MAGIC || fs.f_type == NTFS_MAGIC)
        return true;
    if (fs.f_type != FUSE_MAGIC)
        return false;
    const std::string type = mount_type_of(fd_.get());
    return is_fat_type(type) || type.find("ntfs") != std::string::npos || type == FUSE_BLOCK_DEVICE;
}

bool Folder::on_pseudo_file_system() const
{
    return is_pseudo_type(mount_type_of(fd_.get()));
}

}  // namespace platform
