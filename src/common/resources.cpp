/*
 * Finds the folder of delivered files from the executable's own location, not from the working
 * directory, and builds paths inside it.
 */
#include "common/resources.hpp"

#include <filesystem>

#include "platform/app_paths.hpp"
#include "platform/text/utf8_path.hpp"

namespace common {

std::string resource_folder()
{
    const std::filesystem::path exe_dir = platform::fs_path(platform::executable_path()).parent_path();
    const std::filesystem::path beside = exe_dir / "resources";
    // With an error code, a failed check counts as "no such folder" instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec))
        return platform::utf8_string(beside);
    // For /opt/app/bin/tool this gives /opt/app/share/quillnest.
    return platform::utf8_string(exe_dir.parent_path() / "share" / "quillnest");
}

std::string resource(std::initializer_list<std::string_view> parts)
{
    std::filesystem::path path = platform::fs_path(resource_folder());
    // Parts must be relative, since appending an absolute path replaces everything before it.
    for (std::string_view part : parts)
        path /= platform::fs_path(std::string(part));
    return platform::utf8_string(path);
}

}  // namespace common
