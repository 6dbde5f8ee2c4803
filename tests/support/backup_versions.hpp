#pragma once
// The earlier versions a backup keeps beside its copy, as a person browsing the disk finds them.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/utf8_path.hpp"
#include "support/files.hpp"
#include "tools_files/backup/versions/versions.hpp"

namespace test {

/// The folder of every run's versions of the copy `name` in `dst`.
inline std::string versions_folder(const std::string& dst, const std::string& name)
{
    return dst + "/" + tools_files::versions_name(name);
}

/// The runs' folders among the versions of the copy `name` in `dst`, oldest run first.
inline std::vector<std::string> run_folders(const std::string& dst, const std::string& name)
{
    std::vector<std::string> runs;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(platform::fs_path(versions_folder(dst, name)), missing))
        runs.push_back(platform::utf8_string(entry.path().filename()));
    return tools_files::in_run_order(std::move(runs));
}

/// The contents of the earlier versions of `rel` in the copy `name` in `dst`, oldest first.
inline std::vector<std::string> versions_of(const std::string& dst, const std::string& name, const std::string& rel)
{
    std::vector<std::string> contents;
    for (const std::string& run : run_folders(dst, name)) {
        const std::string path = versions_folder(dst, name) + "/" + run + "/" + rel;
        if (exists(path))
            contents.push_back(read_file(path));
    }
    return contents;
}

}  // namespace test
