/*
 * Converts through localtime_s, whose Windows form takes the result first.
 */
#include "platform/local_time.hpp"

namespace platform {

std::tm local_time(std::time_t when)
{
    std::tm parts{};
    localtime_s(&parts, &when);
    return parts;
}

}  // namespace platform
