/*
 * Counts the set bits of the process's affinity mask (0b1011 gives 3), falling back to the
 * hardware count, raised to 1 if zero.
 */
#include "platform/processors.hpp"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

namespace platform {

unsigned usable_processors()
{
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
