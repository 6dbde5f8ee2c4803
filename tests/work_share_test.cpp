#include "tools_files/backup/copy/work_share.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

namespace {

using tools_files::WorkShare;

struct Worker {
    int pieces = 0;
};

// A tree walked as a backup walks one: each node's children handed to an idle thread,
// or done in place when every thread is busy, and nothing more once a piece has failed;
// a leaf keeps its processor busy a little while, as a folder's look-ups do.
class TreeJob {
public:
    TreeJob(WorkShare<Worker>& share, int depth, int failing_leaf = -1)
        : share_(share), depth_(depth), failing_leaf_(failing_leaf)
    {
    }

    void visit(Worker& worker, int depth)
    {
        if (share_.stopped())
            return;
        ++worker.pieces;
        ++nodes;
        if (depth == 0) {
            if (leaves++ == failing_leaf_)
                throw std::runtime_error("leaf failed");
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < until) {
            }
            return;
        }
        for (int child = 0; child < FAN_OUT; ++child)
            if (!share_.hand_over([this, depth](Worker& other) { visit(other, depth - 1); }))
                visit(worker, depth - 1);
    }

    void run(std::vector<Worker>& workers) { share_.run([this](Worker& worker) { visit(worker, depth_); }, workers); }

    static int tree_nodes(int depth) { return depth < 0 ? 0 : 1 + FAN_OUT * tree_nodes(depth - 1); }

    static constexpr int FAN_OUT = 4;
    std::atomic<int> nodes = 0;
    std::atomic<int> leaves = 0;

private:
    WorkShare<Worker>& share_;
    int depth_;
    int failing_leaf_;
};

TEST(WorkShare, EveryPieceRunsOnceAndTheThreadsShareThem)
{
    constexpr int DEPTH = 4;  // 341 nodes, 256 leaves
    for (const size_t threads : {1u, 2u, 3u, 4u, 8u}) {
        SCOPED_TRACE(threads);
        WorkShare<Worker> share;
        TreeJob job(share, DEPTH);
        std::vector<Worker> workers(threads);
        job.run(workers);
        // Counted once run returns: it waits for every piece handed over.
        EXPECT_EQ(job.nodes, TreeJob::tree_nodes(DEPTH));
        int pieces = 0;
        for (const Worker& worker : workers)
            pieces += worker.pieces;
        EXPECT_EQ(pieces, TreeJob::tree_nodes(DEPTH));
        const auto busy = std::count_if(workers.begin(), workers.end(), [](const Worker& w) { return w.pieces > 0; });
        EXPECT_GE(busy, threads > 1 ? 2 : 1);
        EXPECT_FALSE(share.stopped());
    }
}

TEST(WorkShare, AFailedPieceStopsTheRestAndReachesTheCaller)
{
    WorkShare<Worker> share;
    TreeJob job(share, 4, 10);
    std::vector<Worker> workers(3);
    EXPECT_THROW(job.run(workers), std::runtime_error);
    EXPECT_TRUE(share.stopped());
    EXPECT_LT(job.nodes, TreeJob::tree_nodes(4));
    EXPECT_FALSE(share.hand_over([](Worker&) {}));
}

}  // namespace
