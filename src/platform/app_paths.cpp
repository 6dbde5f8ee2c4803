#include "platform/app_paths.hpp"

#include <filesystem>

#include "platform/private_files.hpp"
#include "platform/text/utf8_path.hpp"

namespace platform {
namespace {

std::string join(const std::string& folder, const std::string& name)
{
    return utf8_string(fs_path(folder) / fs_path(name));
}

// The family's folder in the base, made with the base when missing. It and the data folder
// are the user's alone: a base that others can write (an administrator's --data-folder)
// must not let them plant a link or read the names of the user's files.
std::string family_folder()
{
    std::filesystem::create_directories(fs_path(app_data_base()));
    const std::string folder = join(app_data_base(), APP_DIR_NAME);
    make_private_folder(folder);
    return folder;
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
    return family_folder();
}

std::string data_path(const std::string& name)
{
    const std::string data = join(family_folder(), "data");
    make_private_folder(data);
    return join(data, name);
}

}  // namespace platform
