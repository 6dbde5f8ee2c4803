// The window's copy-now without the window: the copy on a worker thread with its progress
// followed, and the UI side reading the counts and making the text every 120 ms as the
// page's poll does. Usage: copy_now_bench SRC DST [--no-progress]
// (--no-progress: the same copy on the same worker, nobody watching: the cost of watching)
#include <chrono>
#include <cstdio>
#include <future>
#include <string>

#include "tools_files/backup/copy/copy_tree.hpp"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: copy_now_bench SRC DST\n");
        return 2;
    }
    const bool watched = argc < 4 || std::string(argv[3]) != "--no-progress";
    tools_files::CopyProgress progress;
    auto copy = std::async(std::launch::async,
                           [&] { return tools_files::copy_tree(argv[1], argv[2], watched ? &progress : nullptr); });
    size_t shown = 0;
    while (copy.wait_for(std::chrono::milliseconds(120)) != std::future_status::ready) {
        const std::string text = "copied " + std::to_string(progress.copied) + " (" + std::to_string(progress.size) +
                                 " B), unchanged " + std::to_string(progress.skipped) + ", failed " +
                                 std::to_string(progress.failed) + ", in " + progress.folder();
        shown += text.size();
    }
    const tools_files::CopyResult r = copy.get();
    std::printf("%llu %llu %llu %zu\n", static_cast<unsigned long long>(r.copied),
                static_cast<unsigned long long>(r.skipped), static_cast<unsigned long long>(r.failed), shown);
    return 0;
}
