#pragma once
// Finished files written to disk on a thread of their own, in order, so that making the
// next one overlaps the disk's work (a split into single pages writes hundreds).

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <qpdf/Buffer.hh>

namespace tools_files {

class FileQueue {
public:
    /// The files take the permission bits of `source`, the file they were made from.
    explicit FileQueue(std::string source);
    FileQueue(const FileQueue&) = delete;
    FileQueue& operator=(const FileQueue&) = delete;
    /// Waits for the files already queued; a failure is then left unsaid (see `finish`).
    ~FileQueue();

    /// Queues `bytes` to become the file `path`, replacing a file of that name; waits while
    /// a few are queued, so memory stays modest. Throws the failure of an earlier file.
    void add(std::string path, std::shared_ptr<Buffer> bytes);
    /// Waits until every queued file is on disk; throws the first failure, a PdfError.
    void finish();

private:
    struct File {
        std::string path;
        std::shared_ptr<Buffer> bytes;
    };
    void run();
    void stop();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<File> files_;
    bool writing_ = false;  // a file taken from the queue is being written
    bool closing_ = false;
    std::string source_;
    std::exception_ptr failure_;
    std::thread thread_;  // last: it starts once the members it uses exist
};

}  // namespace tools_files
