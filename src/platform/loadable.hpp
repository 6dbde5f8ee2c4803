#pragma once
// A part of the program kept in its own shared library and loaded only when needed.

#include <string>

// What a loadable part gives to the program that loads it.
#ifdef _WIN32
#define PLATFORM_PART_EXPORT extern "C" __declspec(dllexport)
#else
#define PLATFORM_PART_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace platform {

/// The file name of part `name` on this system ("name.so", "name.dll").
std::string part_file_name(const std::string& name);

/// Where part `name` lies: beside the executable, else in lib/quillnest beside its folder.
std::string part_path(const std::string& name);

/// Loads the library at `path`, all its symbols bound at once, and gives the address of
/// its function `name`. The library stays until the process ends: threads it starts may
/// outlive any caller. Throws std::runtime_error with the system's reason on failure.
void* load_part_function(const std::string& path, const char* name);

}  // namespace platform
