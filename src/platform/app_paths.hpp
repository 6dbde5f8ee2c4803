#pragma once
// Where the program lives and where its per-user files go, as the system says.

#include <string>
#include <vector>

namespace platform {

/// The per-user folder under which the family's folder lies: the one use_app_data_base()
/// gave, else $APPDATA (on every system), else system_app_data_base().
std::string app_data_base();
/// Makes app_data_base() give `base` from now on in this process: the scheduled runs are
/// told the folder the window used, which their environment may not say.
void use_app_data_base(const std::string& base);

/// The system's own per-user folder, for when $APPDATA says none. Windows: the home folder
/// (%USERPROFILE%, else %HOMEDRIVE%%HOMEPATH%). Elsewhere: $XDG_CONFIG_HOME when absolute, else ~/.config.
std::string system_app_data_base();
/// Environment variable `name` as UTF-8 text; "" when it is not set.
std::string environment_variable(const char* name);

inline constexpr const char* APP_DIR_NAME = "Quillnest";

/// The data root (base/Quillnest), created with any missing parents and private to the
/// user (make_private_folder); throws on failure, and for a folder that is not the user's own.
std::string _data_dir();

/// Path of `name` in the data folder (base/Quillnest/data), which is created private to
/// the user on every call, as the data root is; the file itself is not. Throws when a
/// folder cannot be made or is not the user's own.
std::string data_path(const std::string& name);

/// Absolute path of the running executable, links resolved; empty when unknown.
std::string executable_path();

/// The arguments after the program's own path, as UTF-8 text.
std::vector<std::string> command_line_args(int argc, char** argv);

}  // namespace platform
