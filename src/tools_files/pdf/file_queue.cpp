/*
 * Passes finished files from the caller to one writing thread through a short queue. add blocks
 * while two files wait; run takes them in order and writes with the mutex released, so queueing
 * goes on meanwhile. The first failure ends the writing, drops what is still queued and is
 * rethrown by add or finish. finish ends the thread, so it comes after the last add.
 */
#include "tools_files/pdf/file_queue.hpp"

#include "platform/whole_file.hpp"
#include "tools_files/pdf/errors.hpp"
#include "tools_files/pdf/file_output.hpp"

namespace tools_files {
namespace {

// Files made but not yet written: enough to keep both sides busy.
constexpr std::size_t MOST_WAITING = 2;

void write_file(const std::string& path, const std::string& source, const Buffer& bytes)
{
    try {
        platform::WholeFile file(path, source);
        file.write(bytes.getBuffer(), bytes.getSize());
        file.commit();
    } catch (const std::system_error& e) {
        throw PdfError(cannot_write(e.code()));
    }
}

}  // namespace

FileQueue::FileQueue(std::string source) : source_(std::move(source)), thread_([this] { run(); }) {}

FileQueue::~FileQueue()
{
    stop();
}

void FileQueue::add(std::string path, std::shared_ptr<Buffer> bytes)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return files_.size() < MOST_WAITING || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    files_.push_back({std::move(path), std::move(bytes)});
    changed_.notify_all();
}

void FileQueue::finish()
{
    {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: run takes a file out before writing it, so writing_ covers
        // that one.
        changed_.wait(lock, [this] { return (files_.empty() && !writing_) || failure_; });
    }
    stop();
    // Read without the mutex, since the joined thread can no longer set it.
    if (failure_)
        std::rethrow_exception(failure_);
}

void FileQueue::stop()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void FileQueue::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !files_.empty() || closing_; });
        // Closing alone does not end the loop: files still queued are written first, unless one
        // has failed.
        if (files_.empty() || failure_)
            return;
        File file = std::move(files_.front());
        files_.pop_front();
        writing_ = true;
        lock.unlock();
        std::exception_ptr failed;
        try {
            write_file(file.path, source_, *file.bytes);
        } catch (...) {
            failed = std::current_exception();
        }
        file.bytes.reset();
        lock.lock();
        writing_ = false;
        failure_ = failed;
        changed_.notify_all();
    }
}

}  // namespace tools_files
