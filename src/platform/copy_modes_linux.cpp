#include "platform/copy_modes_linux.hpp"

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <string>

namespace platform {
namespace {

// The process's file-creation mask, read without changing it (a thread-safe look).
mode_t read_creation_mask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

std::atomic<mode_t> current_creation_mask = read_creation_mask();

}  // namespace

void reread_creation_mask()
{
    current_creation_mask = read_creation_mask();
}

mode_t creation_mask()
{
    return current_creation_mask.load(std::memory_order_relaxed);
}

mode_t file_mode_for(mode_t source)
{
    const mode_t mode = source & 0777 & ~creation_mask();
    return (source & S_IWUSR) ? (mode | S_IWUSR) : (mode & ~mode_t{0222});
}

mode_t folder_mode_for(int source_folder)
{
    struct stat st{};
    const mode_t source = fstat(source_folder, &st) == 0 ? st.st_mode : 0700;
    return (source & 0777 & ~creation_mask()) | S_IRWXU;
}

}  // namespace platform
