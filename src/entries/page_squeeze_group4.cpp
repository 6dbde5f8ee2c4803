// The part that codes one-bit pictures in Group 4 with libtiff (see ccitt_part.hpp).

#include <string>

#include "tools_files/pdf/ccitt_part.hpp"

PLATFORM_PART_EXPORT int quillnest_group4(const char* bits, std::size_t size, int width, int height,
                                          void (*take)(void* context, const char* coded, std::size_t size),
                                          void* context)
{
    try {
        const std::string coded = tools_files::group4_by_libtiff(std::string(bits, size), width, height);
        take(context, coded.data(), coded.size());
        return 1;
    } catch (...) {
        return 0;
    }
}
