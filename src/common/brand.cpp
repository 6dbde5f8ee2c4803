/*
 * Picks the site's address, from the environment or the build, and trims it.
 */
#include "common/brand.hpp"

#include <cstdlib>

#ifndef QUILLNEST_SITE
#error "QUILLNEST_SITE comes from the build settings"
#endif

namespace common {

std::string SITE()
{
    std::string site = QUILLNEST_SITE;
    if (const char* override_site = std::getenv("QUILLNEST_SITE")) {
        const std::string_view given = override_site;
        if (given.starts_with("https://"))
            site = given;
    }
    while (site.size() > 8 && site.back() == '/')
        site.pop_back();
    return site;
}

}  // namespace common
