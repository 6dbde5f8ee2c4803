// What the restore view waits for when it opens a folder of a backup: the folder's
// entries, the copy's and every run's versions together, and every version of each of its
// files. Prints the median times of both, in seconds, over several tries.
//   restore_listing_bench SRC DST FOLDER [TRIES]     (FOLDER below the copy's root, '/' between names)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tools_files/backup/versions/restore.hpp"

namespace {

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: restore_listing_bench SRC DST FOLDER [TRIES]\n");
        return 2;
    }
    const tools_files::BackupView backup(argv[1], argv[2]);
    tools_files::BackupPath folder;
    std::istringstream names(argv[3]);
    for (std::string name; std::getline(names, name, '/');)
        folder.push_back(name);
    const int tries = argc > 4 ? std::stoi(argv[4]) : 5;
    std::vector<double> listing, versions;
    size_t files = 0, found = 0;
    for (int i = 0; i < tries; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const tools_files::BackupListing entries = backup.list(folder);
        const auto listed = std::chrono::steady_clock::now();
        found = 0;
        for (const std::string& file : entries.files)
            found += backup.versions(folder, file).size();
        const auto end = std::chrono::steady_clock::now();
        files = entries.files.size();
        listing.push_back(std::chrono::duration<double>(listed - start).count());
        versions.push_back(std::chrono::duration<double>(end - listed).count());
    }
    std::printf("%zu files, %zu versions: listing %.3f s, versions of every file %.3f s\n", files, found,
                median(listing), median(versions));
    return 0;
}
