/*
 * Converts through localtime_r, which fills the caller's struct instead of a shared one.
 */
#include "platform/local_time.hpp"

namespace platform {

std::tm local_time(std::time_t when)
{
    std::tm parts{};
    localtime_r(&when, &parts);
    return parts;
}

}  // namespace platform
