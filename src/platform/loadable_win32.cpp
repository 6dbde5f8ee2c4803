#include "platform/loadable.hpp"

#include <windows.h>

#include <stdexcept>

#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

// Names the file, as the POSIX loader's message does: "Windows error 126" alone would not
// say which part is missing.
[[noreturn]] void fail(const std::string& path)
{
    throw std::runtime_error(path + ": Windows error " + std::to_string(GetLastError()));
}

}  // namespace

std::string part_file_name(const std::string& name)
{
    return name + ".dll";
}

void* load_part_function(const std::string& path, const char* name)
{
    // The altered search order finds the part's own libraries in its folder.
    HMODULE part = LoadLibraryExW(wide_from_utf8(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!part)
        fail(path);
    FARPROC address = GetProcAddress(part, name);
    if (!address)
        fail(path);
    return reinterpret_cast<void*>(address);
}

}  // namespace platform
