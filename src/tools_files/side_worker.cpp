/*
 * Runs one posted job at a time on its own thread. One mutex guards the job slot and both flags;
 * call wait before posting again, since a post overwrites the slot.
 */
#include "tools_files/side_worker.hpp"

namespace tools_files {

SideWorker::SideWorker() : thread_([this] { loop(); }) {}

SideWorker::~SideWorker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void SideWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        busy_ = true;
    }
    changed_.notify_all();
}

void SideWorker::wait()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
}

void SideWorker::loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return busy_ || stopping_; });
        // Stopping wins over a job not yet started, which is dropped; a running one finishes
        // before the join returns.
        if (stopping_)
            return;
        std::function<void()> job = std::move(job_);
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace tools_files
