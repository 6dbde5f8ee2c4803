#include "platform/loadable.hpp"

#include <filesystem>

#include "platform/app_paths.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {

std::string part_path(const std::string& name)
{
    const std::filesystem::path exe_dir = fs_path(executable_path()).parent_path();
    const std::filesystem::path file = fs_path(part_file_name(name));
    std::error_code ec;
    if (std::filesystem::is_regular_file(exe_dir / file, ec))
        return utf8_string(exe_dir / file);
    // Not checked for existence: for /opt/q/bin/app this gives /opt/q/lib/quillnest/ plus the file
    // name, and a missing file shows when it is loaded.
    return utf8_string(exe_dir.parent_path() / "lib" / "quillnest" / file);
}

}  // namespace platform
