#include "platform/loadable.hpp"

#include <dlfcn.h>

#include <stdexcept>

namespace platform {
namespace {

[[noreturn]] void fail()
{
    const char* reason = dlerror();
    throw std::runtime_error(reason ? reason : "unknown reason");
}

}  // namespace

std::string part_file_name(const std::string& name)
{
    return name + ".so";
}

void* load_part_function(const std::string& path, const char* name)
{
    // Bound now, so a missing symbol shows here and not in the middle of a run.
    void* part = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!part)
        fail();
    void* address = dlsym(part, name);
    if (!address)
        fail();
    return address;
}

}  // namespace platform
