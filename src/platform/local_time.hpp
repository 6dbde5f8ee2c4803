#pragma once

#include <ctime>

namespace platform {

/// The local calendar time of `when`.
std::tm local_time(std::time_t when);

}  // namespace platform
