#pragma once
// A small disk of a real file system, in an image file, mounted where only the test's
// own process sees it: the backup's copy lands on the same drivers as on a USB disk.

#include <memory>
#include <string>
#include <vector>

#include "support/files.hpp"

namespace test {

enum class FileSystem { ext4, exfat, ntfs, fat };

/// "ext4", "exfat", "ntfs" or "fat", for test names and messages.
const char* name_of(FileSystem fs);

/// Why disks of `fs` cannot be made and mounted here, or "" when they can: it takes
/// root, loop devices, FUSE for all but ext4, and the file system's tools.
std::string disks_unavailable(FileSystem fs);

/// How big a disk image is, and how it is mounted.
struct DiskOptions {
    unsigned megabytes = 16;
    std::string mount_options;  ///< as `mount -o` takes them, e.g. "commit=1" on ext4
};

/// An image file of a few MB in a folder of its own, formatted and mounted: ext4 by
/// the kernel, exFAT, NTFS and FAT by their FUSE drivers, all on a loop device as a
/// plugged-in disk is. The process first takes a mount namespace of its own, so a test
/// that dies leaves no mount behind on the machine. Throws std::runtime_error (with the
/// tools' output) when the disk cannot be made or mounted.
class DiskImage {
public:
    using Options = DiskOptions;

    /// A fresh, empty disk.
    explicit DiskImage(FileSystem fs, const Options& options = {});
    /// Takes over the image file `image` (a copy made by copy_image_while_mounted),
    /// repairs it as the file system's checker does after a power cut, and mounts it.
    DiskImage(FileSystem fs, const std::string& image, const Options& options = {});
    /// Unmounts, waits for the FUSE driver to end; the loop device goes with its last
    /// handle, the image with its folder.
    ~DiskImage();
    DiskImage(const DiskImage&) = delete;
    DiskImage& operator=(const DiskImage&) = delete;

    /// Unmounts the disk and mounts it again, as when it is plugged in once more: the
    /// driver then tells what the disk holds, not what it kept in memory.
    void remount();

    FileSystem file_system() const { return fs_; }
    const std::string& mount_point() const { return mount_point_; }

    /// Copies the image file as it stands on the "disk" at this moment into `to`,
    /// syncing nothing first: what a power cut would leave of the disk. Zero blocks
    /// stay holes, so the copy costs little room.
    void copy_image_while_mounted(const std::string& to) const;

private:
    struct Attachment;

    void format();
    void repair();
    void mount(const Options& options);
    /// Runs a tool to its end with its output in the log; its exit status.
    int run_tool(const std::string& tool, const std::vector<std::string>& args) const;
    [[noreturn]] void fail(const std::string& what) const;

    FileSystem fs_;
    Options options_;
    TempDir dir_;
    std::string image_, mount_point_, log_;
    std::unique_ptr<Attachment> attachment_;  // declared last: it goes before the folder
};

}  // namespace test
