#include "platform/folder.hpp"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/xattr.h>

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

// The attribute through which ntfs-3g shows a file's NTFS attributes; exfat-fuse has none.
constexpr const char* NTFS_ATTRIBUTES = "system.ntfs_attrib";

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

// The kind of the FUSE file system that holds folder `fd`. ntfs-3g and exfat-fuse are told
// apart by what they answer, as their times cannot be: both keep what they are given in
// memory until the disk is mounted again.
FileSystemKind kind_through_fuse(int fd)
{
    const std::string type = mount_type_of(fd);
    if (type != FUSE_BLOCK_DEVICE)
        return kind_of_type(type);
    std::uint32_t attributes = 0;
    return fgetxattr(fd, NTFS_ATTRIBUTES, &attributes, sizeof attributes) > 0 ? FileSystemKind::ntfs
                                                                               : FileSystemKind::exfat;
}

}  // namespace

FileSystemKind Folder::file_system_kind() const
{
    struct statfs fs{};
    if (fstatfs(fd_.get(), &fs) != 0)
        return FileSystemKind::other;
    switch (fs.f_type) {
    case MSDOS_SUPER_MAGIC:
        return FileSystemKind::fat;
    case EXFAT_MAGIC:
        return FileSystemKind::exfat;
    case NTFS_MAGIC:
        return FileSystemKind::ntfs;
    case FUSE_MAGIC:
        return kind_through_fuse(fd_.get());
    default:
        return FileSystemKind::other;
    }
}

bool Folder::keeps_windows_names() const
{
    return file_system_kind() != FileSystemKind::other;
}

bool Folder::on_pseudo_file_system() const
{
    return is_pseudo_type(mount_type_of(fd_.get()));
}

}  // namespace platform
