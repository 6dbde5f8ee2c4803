#include "tools_files/pdf/ccitt.hpp"

#include <stdexcept>

#include "platform/loadable.hpp"
#include "tools_files/pdf/ccitt_part.hpp"

namespace tools_files {
namespace {

void keep_coded(void* context, const char* coded, std::size_t size)
{
    static_cast<std::string*>(context)->assign(coded, size);
}

}  // namespace

std::string ccitt_group4(const std::string& bits, int width, int height)
{
    // Loaded once; the loader keeps the part for the rest of the process.
    static const auto group4 = reinterpret_cast<Group4Function>(
        platform::load_part_function(platform::part_path(GROUP4_PART), GROUP4_FUNCTION));
    std::string coded;
    if (!group4(bits.data(), bits.size(), width, height, keep_coded, &coded))
        throw std::runtime_error("libtiff cannot code Group 4");
    return coded;
}

}  // namespace tools_files
