#include "helpers/numbers.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/unicode_text.hpp"

namespace helpers {
namespace {

// "1234567.89" -> "1,234,567.89"
std::string with_thousands(const std::string& plain)
{
    const size_t start = plain[0] == '-' ? 1 : 0;
    size_t point = plain.find('.');
    if (point == std::string::npos)
        point = plain.size();
    std::string out = plain.substr(point);
    for (size_t i = point, digits = 0; i > start; --i, ++digits) {
        // Digits are counted leftwards from the point, and a comma is put in only when a further
        // digit follows. So "-123456" becomes "-123,456", with no comma after the sign.
        if (digits > 0 && digits % 3 == 0)
            out.insert(out.begin(), ',');
        out.insert(out.begin(), plain[i - 1]);
    }
    return plain.substr(0, start) + out;
}

std::string fixed(double value, int decimals)
{
    // The largest double has 309 digits before the point, so sign, point and the few decimals used
    // here fit too.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

}  // namespace

std::string human(double bytes)
{
    static const char* const UNITS[] = {"B", "KB", "MB", "GB", "TB"};
    for (const char* unit : UNITS) {
        // 1536 is not below 1024, so it is divided once to 1.5 and shown as KB.
        if (bytes < 1024)
            return fixed(bytes, 1) + " " + unit;
        bytes /= 1024.0;
    }
    return fixed(bytes, 1) + " PB";
}

double typed_number(std::string text, double fallback)
{
    std::erase(text, ',');
    text = common::trim(text);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? value : fallback;
}

std::string money(double amount)
{
    // Only amounts with a fraction have zeros trimmed; trimming "1200" the same way would leave
    // "12".
    if (std::fmod(amount, 1.0) != 0.0) {
        std::string text = fixed(amount, 2);
        // The point ends this loop at the latest: 0.001 becomes "0.00", then "0.", and the next
        // step leaves "0".
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
        return with_thousands(text);
    }
    return with_thousands(fixed(amount, 0));
}

}  // namespace helpers
