/*
 * Keeps the three texts in one function-local static, which compute_rights fills and the getters
 * return by reference. They are empty until it has run. It reads SETTINGS() at that moment, so
 * load_settings has to come first, and settings loaded later change nothing until it runs again.
 */
#include "common/rights.hpp"

#include "common/brand.hpp"
#include "common/links.hpp"

namespace common {
namespace {

struct Rights {
    std::string owner, arabic, latin;
};

Rights& rights()
{
    static Rights lines;
    return lines;
}

// A missing key, a value that is not a string and an empty string all give the fallback.
std::string setting_or(const char* key, std::string_view fallback)
{
    const auto it = SETTINGS().find(key);
    if (it != SETTINGS().end() && it->is_string() && !it->get<std::string>().empty())
        return it->get<std::string>();
    return std::string(fallback);
}

}  // namespace

void compute_rights()
{
    Rights& r = rights();
    r.owner = setting_or("owner_en", BRAND_EN);
    const std::string year(COPYRIGHT_YEAR);
    r.arabic = "© " + year + " " + setting_or("owner_ar", BRAND) + " — كل الحقوق محفوظة";
    r.latin = "© " + year + " " + r.owner + ". All rights reserved.";
}

const std::string& COPYRIGHT_OWNER()
{
    return rights().owner;
}

const std::string& RIGHTS_AR()
{
    return rights().arabic;
}

const std::string& RIGHTS_EN()
{
    return rights().latin;
}

}  // namespace common
