// The copy engine watched while it runs (the window's copy-now) and stopped halfway.

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "support/files.hpp"
#include "tools_files/backup/copy/copy_tree.hpp"

namespace {

using tools_files::CopyProgress;
using tools_files::CopyResult;

// Runs copy_tree over a real folder tree with a CopyProgress attached, once to its end and once
// stopped from a second thread. The constructor fills a fresh source for each test, so the counts
// start from an empty copy.
class CopyProgressTest : public ::testing::Test {
protected:
    CopyProgressTest()
    {
        for (int folder = 0; folder < 6; ++folder) {
            const std::string sub = src + "/sub" + std::to_string(folder);
            std::filesystem::create_directories(sub);
            for (int file = 0; file < FILES_PER_FOLDER; ++file)
                test::write_file(sub + "/f" + std::to_string(file), std::string(32 * 1024, char('a' + file % 26)));
        }
        std::filesystem::create_directories(dst);
        mkfifo((src + "/pipe").c_str(), 0600);  // one file that fails
    }

    static constexpr int FILES_PER_FOLDER = 60;
    // 6 * 60 = 360 regular files; the pipe is left out because it counts as failed.
    static constexpr std::uint64_t FILES = 6 * FILES_PER_FOLDER;
    // Must stay declared before src and dst, whose initialisers use it.
    test::TempDir dir;
    std::string src = dir / "مهم";
    std::string dst = dir / "usb";
};

TEST_F(CopyProgressTest, CountsFollowTheCopyToItsResult)
{
    CopyProgress progress;
    const CopyResult r = tools_files::copy_tree(src, dst, &progress);
    EXPECT_EQ(r.copied, FILES);
    EXPECT_EQ(progress.copied, r.copied);
    EXPECT_EQ(progress.skipped, r.skipped);
    EXPECT_EQ(progress.failed, 1u);
    EXPECT_EQ(progress.size, r.size);
    EXPECT_TRUE(progress.folder().starts_with("sub")) << progress.folder();

    CopyProgress again;
    tools_files::copy_tree(src, dst, &again);
    EXPECT_EQ(again.skipped, FILES);
    EXPECT_EQ(again.copied, 0u);
}

TEST_F(CopyProgressTest, StopEndsAfterTheFileInHandAndLeavesNoPartialFile)
{
    CopyProgress progress;
    std::atomic<bool> ended = false;
    std::thread watcher([&] {
        // Without the look at ended, a copy that finished below 20 files would leave this loop
        // spinning and join() waiting for ever.
        while (progress.copied < 20 && !ended)
            std::this_thread::yield();
        progress.stop = true;
    });
    const CopyResult first = tools_files::copy_tree(src, dst, &progress);
    ended = true;
    watcher.join();
    // Comes after join() because a failed ASSERT returns at once, and destroying a joinable thread
    // ends the process.
    ASSERT_LT(first.copied, FILES) << "the copy ran to its end";
    EXPECT_GE(first.copied, 20u);

    // Every file in the copy is whole, and nothing else is there.
    const auto copies = test::tree_contents(dst + "/مهم");
    const auto sources = test::tree_contents(src);
    EXPECT_EQ(copies.size(), first.copied);
    // A leftover under a temporary name has no entry in sources, so at() throws and the test
    // fails.
    for (const auto& [path, content] : copies)
        EXPECT_EQ(content, sources.at(path)) << path;

    const CopyResult rest = tools_files::copy_tree(src, dst);
    // Running again resumes a stopped copy: with 25 files done, this run copies 335 and skips 25.
    EXPECT_EQ(rest.copied, FILES - first.copied);
    EXPECT_EQ(rest.skipped, first.copied);
}

}  // namespace
