#include "platform/app_paths.hpp"

#include <filesystem>

#include "platform/text/utf8_path.hpp"

namespace platform {
namespace {

std::string join(const std::string& folder, const std::string& name)
{
    return utf8_string(fs_path(folder) / fs_path(name));
}

std::string make_folder(const std::string& path)
{
    std::filesystem::create_directories(fs_path(path));
    return path;
}

}  // namespace

std::string _data_dir()
{
    return make_folder(join(app_data_base(), APP_DIR_NAME));
}

std::string data_path(const std::string& name)
{
    return join(make_folder(join(join(app_data_base(), APP_DIR_NAME), "data")), name);
}

}  // namespace platform
