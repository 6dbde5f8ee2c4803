#include <sys/stat.h>

#include <filesystem>

#include "platform/disk_presence.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {
namespace {

// Where removable disks are mounted: udisks under /media/USER or /run/media/USER, by hand under /mnt.
constexpr const char* MEDIA_FOLDERS[] = {"/media", "/run/media", "/mnt"};

bool same_file_system(const std::string& a, const std::string& b)
{
    struct stat sa {};
    struct stat sb {};
    // A failed stat counts as different, so doubt never reports a disk as missing.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

}  // namespace

bool disk_missing(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::absolute(fs_path(path), ec).lexically_normal();
    if (ec)
        return false;
    const std::filesystem::file_status status = std::filesystem::status(folder, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    if (status.type() != std::filesystem::file_type::directory)
        return false;
    const std::string text = utf8_string(folder);
    for (const char* media : MEDIA_FOLDERS) {
        const std::string root = media;
        // The added "/" keeps "/media2/x" from matching "/media", and the size check leaves out
        // the root itself. A mounted disk has another device number, so even an empty one is not
        // missing.
        if (text.size() > root.size() + 1 && text.starts_with(root + "/") && same_file_system(text, root) &&
            std::filesystem::is_empty(folder, ec) && !ec)
            return true;
    }
    return false;
}

}  // namespace platform
