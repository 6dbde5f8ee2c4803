#pragma once
// Threads sharing one job that splits as it goes (a walk of a tree): whenever one has
// nothing to do, another hands it the next piece it reaches, so every thread stays busy
// without any list of pieces kept ahead.

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace tools_files {

/// `Worker` is each thread's own state; a piece runs on the state of the thread that takes it.
template <class Worker>
class WorkShare {
public:
    using Piece = std::function<void(Worker&)>;

    /// Runs `first`, and every piece handed over meanwhile, on one thread per worker (the
    /// calling thread with the first), until no piece is left. The first exception a piece
    /// throws stops the rest (`stopped()` turns true) and is rethrown here.
    void run(Piece first, std::span<Worker> workers)
    {
        threads_ = static_cast<int>(workers.size());
        pending_ = std::move(first);
        {
            std::vector<std::jthread> others;
            for (Worker& worker : workers.subspan(1))
                others.emplace_back([this, &worker] { take_pieces(worker); });
            take_pieces(workers.front());
        }
        if (error_)
            std::rethrow_exception(error_);
    }

    /// Hands `piece` to a thread that has nothing to do; false when every one is busy
    /// (the caller then does the piece itself).
    bool hand_over(Piece piece)
    {
        std::lock_guard lock(mutex_);
        if (idle_ == 0 || pending_ || stopped_)
            return false;
        pending_ = std::move(piece);
        changed_.notify_one();
        return true;
    }

    /// True once a piece has failed: the others should end soon.
    bool stopped() const { return stopped_; }

private:
    void take_pieces(Worker& worker)
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (++idle_ == threads_)
                changed_.notify_all();  // perhaps the end: the others look
            changed_.wait(lock, [this] { return pending_ || idle_ == threads_; });
            if (!pending_)
                return;  // all idle and nothing handed over: the whole job is done
            Piece piece = std::move(*pending_);
            pending_.reset();
            --idle_;
            lock.unlock();
            try {
                piece(worker);
            } catch (...) {
                lock.lock();
                if (!error_)
                    error_ = std::current_exception();
                lock.unlock();
                stopped_ = true;
            }
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Piece> pending_;
    int threads_ = 0;
    int idle_ = 0;
    std::atomic<bool> stopped_ = false;
    std::exception_ptr error_;
};

}  // namespace tools_files
