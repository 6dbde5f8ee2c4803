/*
 * Picks a noun's Arabic form by its number.
 */
#include "helpers/counts.hpp"

namespace helpers {

std::string counted(std::uint64_t n, const Noun& noun)
{
    if (n == 1)
        return std::string(noun.one);
    if (n == 2)
        return std::string(noun.two);
    // 111 leaves 11 and 102 leaves 2: both take `single`.
    const std::uint64_t last_two = n % 100;
    return std::to_string(n) + " " + std::string(last_two >= 3 && last_two <= 10 ? noun.plural : noun.single);
}

}  // namespace helpers
