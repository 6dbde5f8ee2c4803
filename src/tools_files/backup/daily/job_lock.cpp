#include "tools_files/backup/daily/job_lock.hpp"

#include <cstdint>
#include <cstdio>

#include "helpers/data_files.hpp"
#include "platform/path_style.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/source_mark.hpp"

namespace tools_files {

platform::JobLock lock_job(const std::string& src, const std::string& dst, std::time_t start)
{
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (char c : whole_path(src) + '\n' + whole_path(dst)) {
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
    const std::string copy = copy_folder(src, dst).name;
    return platform::JobLock(join_path(dst, copy_lock_name(copy), platform::native_path_style), start,
                             platform::JobLock::Openers::everyone);
}

}  // namespace tools_files
