#pragma once
// The files delivered with the program: artwork and the built-in links settings.

#include <initializer_list>
#include <string>
#include <string_view>

namespace common {

/// The folder that holds them: "resources" beside the executable in a build tree,
/// share/quillnest beside the installed bin folder otherwise.
std::string resource_folder();

/// The path of a file in the resource folder, whether or not the file exists.
std::string resource(std::initializer_list<std::string_view> parts);

}  // namespace common
