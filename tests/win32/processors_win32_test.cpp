#include "platform/processors.hpp"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// A process started confined to one processor (`start /affinity 1`) may keep only that one busy.
TEST(UsableProcessors, OnlyThoseTheProcessMayRunOn)
{
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    const DWORD_PTR first = process & (~process + 1);
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), first));
    EXPECT_EQ(platform::usable_processors(), 1u);
    SetProcessAffinityMask(GetCurrentProcess(), process);
    EXPECT_GE(platform::usable_processors(), 1u);
}

}  // namespace
