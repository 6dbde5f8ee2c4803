#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tools_files {

/// A second thread that runs one job at a time while the caller works on something
/// else. Jobs must not throw. Joined on destruction.
class SideWorker {
public:
    SideWorker();
    ~SideWorker();
    SideWorker(const SideWorker&) = delete;
    SideWorker& operator=(const SideWorker&) = delete;

    /// Starts `job`; the previous one must have been waited for.
    void post(std::function<void()> job);
    /// Blocks until the posted job has finished.
    void wait();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace tools_files
