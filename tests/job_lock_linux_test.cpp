// The job lock: one holder at a time, across processes, in the user's own data folder.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "helpers/family/background.hpp"
#include "platform/text/desktop_entry.hpp"
#include "platform/job_lock.hpp"
#include "support/files.hpp"

namespace {

TEST(JobLock, OnceHereAndNotInAnotherProcessAndGoneWithItsHolder)
{
    test::TempDir home;
    // The lock's folder follows APPDATA, so these locks land under home, where the last check
    // looks for leftovers.
    test::ScopedEnv appdata("APPDATA", home.path().c_str());
    const std::string name = "test-" + std::to_string(getpid());
    {
        const platform::JobLock held = helpers::job_lock(name);
        EXPECT_EQ(held.state(), platform::JobLock::State::held);
        EXPECT_EQ(helpers::job_lock(name).state(), platform::JobLock::State::taken) << "a second one in this process";
        const pid_t child = fork();
        // The child inherits copies of held and home. Leaving through _exit skips their
        // destructors, which belong to the parent, and carries the child's verdict back as the
        // exit code.
        if (child == 0)
            _exit(helpers::job_lock(name).state() == platform::JobLock::State::taken ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "another process finds it taken";
        EXPECT_EQ(helpers::job_lock(name + "-other").state(), platform::JobLock::State::held);
    }
    // The temporary lock ends with this statement, so its own file is gone too before the folder
    // is checked.
    EXPECT_EQ(helpers::job_lock(name).state(), platform::JobLock::State::held) << "free once its holder is gone";
    EXPECT_TRUE(std::filesystem::is_empty(home / "Quillnest/data")) << "no lock file is left behind";
}

// A lock file another user could open, it could hold, and stop every run of the job.
TEST(JobLock, TheUsersOwnFileTellsWhenItsHolderBegan)
{
    test::TempDir home;
    const std::string path = home / "job.lock";
    const platform::JobLock held(path, 1765000000);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so none of those
    // may be set either.
    EXPECT_EQ(test::stat_of(path).st_mode & 07777, 0600u);
    // A different start time, so that reading 1765000000 back shows it came from the holder and
    // that the refused attempt did not overwrite it.
    const platform::JobLock second(path, 1766000000);
    EXPECT_EQ(second.state(), platform::JobLock::State::taken);
    EXPECT_EQ(second.holder_start(), std::optional<std::time_t>(1765000000));
    EXPECT_EQ(platform::JobLock(home / "no-folder/job.lock", 0).state(), platform::JobLock::State::no_lock);
}

// Holders remove the file as they end, while others open it: at no moment may two hold it.
TEST(JobLock, NeverTwoHoldersWhileFilesComeAndGo)
{
    test::TempDir home;
    const std::string lock = home / "job.lock";
    const std::string inside = home / "inside";
    std::vector<pid_t> children;
    for (int c = 0; c < 4; ++c) {
        const pid_t child = fork();
        if (child == 0) {
            int overlaps = 0;
            // Only successful holds count; a refused attempt retries at once. Four children with
            // 300 holds each make 1200 holds that compete.
            for (int held = 0; held < 300;) {
                const platform::JobLock job(lock, 0);
                if (job.state() != platform::JobLock::State::held)
                    continue;
                // O_EXCL makes the open fail when the file exists, so a failure means another
                // child is inside at the same time.
                const int mark = open(inside.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                overlaps += mark < 0;
                // Only the child that made the mark removes it, and it does so before job is
                // destroyed, so the next rightful holder finds it gone.
                if (mark >= 0) {
                    close(mark);
                    unlink(inside.c_str());
                }
                ++held;
            }
            _exit(overlaps == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "two holders at once";
    }
}

TEST(JobLock, NamesNeverReachOutsideTheDataFolder)
{
    EXPECT_EQ(platform::safe_file_name("QLN_Tool"), "QLN_Tool");
    const std::string odd = platform::safe_file_name("QLN_../../etc/passwd");
    EXPECT_EQ(odd.find('/'), std::string::npos);
    // Turning slashes into underscores and nothing more would give both inputs the same name, and
    // two jobs would then share one lock.
    EXPECT_NE(odd, platform::safe_file_name("QLN_.._.._etc_passwd")) << "folded names stay apart";
    test::TempDir home;
    // APPDATA is set one level below home, so a lock file that climbed out of base would still
    // fall inside the tree counted below.
    test::ScopedEnv appdata("APPDATA", (home / "base").c_str());
    const platform::JobLock held = helpers::job_lock("../../../" + std::to_string(getpid()));
    EXPECT_EQ(held.state(), platform::JobLock::State::held);
    EXPECT_EQ(test::tree_contents(home.path()).size(), 1u);
    EXPECT_TRUE(test::exists(home / "base/Quillnest/data/" +
                             platform::safe_file_name("QLN_../../../" + std::to_string(getpid())) + ".lock"));
}

}  // namespace
