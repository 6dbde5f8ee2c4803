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

std::string& chosen_base()
{
    static std::string base;
    return base;
}

}  // namespace

void use_app_data_base(const std::string& base)
{
    chosen_base() = base;
}

std::string app_data_base()
{
    if (!chosen_base().empty())
        return chosen_base();
    if (std::string appdata = environment_variable("APPDATA"); !appdata.empty())
        return appdata;
    return system_app_data_base();
}

std::string _data_dir()
{
    return make_folder(join(app_data_base(), APP_DIR_NAME));
}

std::string data_path(const std::string& name)
{
    return join(make_folder(join(join(app_data_base(), APP_DIR_NAME), "data")), name);
}

}  // namespace platform
