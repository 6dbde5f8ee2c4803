#include "platform/processors.hpp"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace platform {

unsigned usable_processors()
{
    // The standard library's count is every processor of the machine, affinity or not.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace platform
