#include "tools_files/backup/daily/job_lock.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "helpers/data_files.hpp"
#include "platform/path_style.hpp"
#include "platform/text/utf8_path.hpp"
#include "tools_files/backup/backup_paths.hpp"

namespace tools_files {
namespace {

// The folder as a whole path, so "usb/" from a terminal and "/media/sara/usb" from the
// window are one job.
std::string whole(const std::string& folder)
{
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(platform::fs_path(folder), ec);
    return normalise_path(ec ? folder : platform::utf8_string(path), platform::native_path_style);
}

}  // namespace

platform::JobLock lock_job(const std::string& src, const std::string& dst, std::time_t start)
{
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (char c : whole(src) + '\n' + whole(dst)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char name[40];
    std::snprintf(name, sizeof name, "FolderShelter-%016llx.lock", static_cast<unsigned long long>(hash));
    // The data folder, which every run of the user's names alike (the daily tasks carry the
    // window's): cron gives the daily run no runtime folder of the session.
    std::string path;
    try {
        path = helpers::data_path(name);
    } catch (const std::exception&) {
        return {};
    }
    return platform::JobLock(path, start);
}

platform::JobLock lock_copy(const std::string& src, const std::string& dst, std::time_t start)
{
    const platform::PathStyle style = platform::native_path_style;
    return platform::JobLock(join_path(dst, copy_lock_name(backup_name(src, style)), style), start,
                             platform::JobLock::Openers::everyone);
}

}  // namespace tools_files
