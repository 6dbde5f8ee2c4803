#include "platform/processors.hpp"

#include <sched.h>

#include <gtest/gtest.h>

namespace {

// A process confined to one processor (taskset, a container's set) may keep only that one busy.
TEST(UsableProcessors, OnlyThoseTheProcessMayRunOn)
{
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(platform::usable_processors(), static_cast<unsigned>(CPU_COUNT(&allowed)));
    int first = 0;
    while (!CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(platform::usable_processors(), 1u);
    sched_setaffinity(0, sizeof allowed, &allowed);
}

}  // namespace
