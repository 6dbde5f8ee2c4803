/*
 * Looks up file system types by device number in a fixed mount table, then sorts type names into
 * kinds and into pseudo or real. The table is text passed in, so the machine's own mounts play no
 * part.
 */
#include "platform/text/mount_table.hpp"

#include <utility>

#include <gtest/gtest.h>

namespace {

// In the mountinfo format the third field is major:minor and the type is the first word after the
// lone "-". The number of optional fields before that dash varies: the last line has two,
// "shared:33 opt:1", so the type can't be found by counting from the left. "\040" is a space in a
// mount point.
constexpr const char* MOUNTINFO =
    "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda1 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:5 / /dev rw,nosuid shared:2 - devtmpfs udev rw,size=4010620k\n"
    "40 22 8:17 / /media/sara/USB rw,nosuid,nodev shared:30 - vfat /dev/sdb1 rw,fmask=0022\n"
    "41 22 8:33 / /media/sara/CARD rw,nosuid,nodev shared:31 - fuseblk /dev/sdc1 rw,user_id=0\n"
    "42 22 0:52 / /media/sara/STICK rw,nosuid,nodev shared:32 - fuseblk.exfat /dev/sdd1 rw\n"
    "43 22 0:53 / /mnt/odd\\040name rw shared:33 opt:1 - fuse.sshfs host: rw\n";

TEST(MountTable, TypeOfADevice)
{
    struct Case {
        unsigned major, minor;
        const char* type;
    };
    // The last two devices are not in the table and give an empty type. Both begin like one that
    // is, 8:1 like 8:17 and 0:2 like 0:21, so a match on the beginning alone would show here.
    const Case cases[] = {
        {254, 1, "ext4"}, {0, 21, "proc"}, {0, 5, "devtmpfs"}, {8, 17, "vfat"},
        {8, 33, "fuseblk"}, {0, 52, "fuseblk.exfat"}, {0, 53, "fuse.sshfs"}, {8, 1, ""}, {0, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::mount_type(MOUNTINFO, c.major, c.minor), c.type) << c.major << ":" << c.minor;
}

TEST(MountTable, KindsOfFileSystem)
{
    using platform::FileSystemKind;
    // A bare "fuseblk" doesn't say which file system is behind it, so it stays other, while a
    // suffix such as ".exfat" decides the kind.
    const std::pair<const char*, FileSystemKind> kinds[] = {
        {"vfat", FileSystemKind::fat},           {"msdos", FileSystemKind::fat},
        {"fuse.fusefat", FileSystemKind::fat},   {"exfat", FileSystemKind::exfat},
        {"fuseblk.exfat", FileSystemKind::exfat}, {"fuse.exfat", FileSystemKind::exfat},
        {"ntfs3", FileSystemKind::ntfs},         {"fuseblk.ntfs-3g", FileSystemKind::ntfs},
        {"ext4", FileSystemKind::other},         {"fuseblk", FileSystemKind::other},
        {"fuse.sshfs", FileSystemKind::other},   {"tmpfs", FileSystemKind::other},
        {"", FileSystemKind::other},
    };
    for (const auto& [type, kind] : kinds)
        EXPECT_EQ(platform::kind_of_type(type), kind) << type;
    for (const char* pseudo : {"proc", "sysfs", "devtmpfs", "devpts", "cgroup2", "securityfs"})
        EXPECT_TRUE(platform::is_pseudo_type(pseudo)) << pseudo;
    // tmpfs holds real files and an unknown, empty type proves nothing, so neither counts as
    // pseudo.
    for (const char* real : {"ext4", "tmpfs", "vfat", "btrfs", "fuseblk", ""})
        EXPECT_FALSE(platform::is_pseudo_type(real)) << real;
}

}  // namespace
