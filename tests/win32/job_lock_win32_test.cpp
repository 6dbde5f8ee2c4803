// Wine's files: the job lock, its holder's start and its file gone with the holder.

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/job_lock.hpp"
#include "platform/wide_text_win32.hpp"
#include "support/files.hpp"

namespace {

using platform::wide_from_utf8;

TEST(JobLock, SecondHolderIsRefusedAndReadsTheFirstOnesStart)
{
    test::TempDir dir;
    const std::string path = dir / "job.lock";
    {
        const platform::JobLock held(path, 1765000000);
        EXPECT_EQ(held.state(), platform::JobLock::State::held);
        const platform::JobLock second(path, 1766000000);
        EXPECT_EQ(second.state(), platform::JobLock::State::taken);
        EXPECT_EQ(second.holder_start(), std::optional<std::time_t>(1765000000));
        EXPECT_EQ(platform::JobLock(path + "-other", 0).state(), platform::JobLock::State::held);
    }
    EXPECT_EQ(GetFileAttributesW(wide_from_utf8(path).c_str()), INVALID_FILE_ATTRIBUTES) << "gone with its holder";
    EXPECT_EQ(platform::JobLock(path, 0).state(), platform::JobLock::State::held) << "and free again";
}

}  // namespace
