#pragma once
// A file written to all the while a test copies it, as by a program saving it then.

#include <atomic>
#include <fstream>
#include <latch>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/text/utf8_path.hpp"

namespace test {

/// Writes to the file `path` from a thread of its own for as long as it lives, again and
/// again a byte inside it and one more at its end, so that its content, size and times
/// change all along. Has begun writing once constructed.
class BusyWriter {
public:
    explicit BusyWriter(const std::string& path)
        : file_(platform::fs_path(path), std::ios::in | std::ios::out | std::ios::binary)
    {
        if (!file_)
            throw std::runtime_error("cannot write to " + path);
        thread_ = std::thread([this] {
            write_twice();
            began_.count_down();
            while (!stop_)
                write_twice();
        });
        began_.wait();
    }
    ~BusyWriter()
    {
        stop_ = true;
        thread_.join();
    }
    BusyWriter(const BusyWriter&) = delete;
    BusyWriter& operator=(const BusyWriter&) = delete;

private:
    void write_twice()
    {
        file_.seekp(0, std::ios::end);
        const std::streamoff end = file_.tellp();
        file_.put('b');
        inside_ = (inside_ + 4096 * 97) % (end + 1);
        file_.seekp(inside_);
        file_.put('b');
        file_.flush();
    }

    std::fstream file_;
    std::streamoff inside_ = 0;
    std::atomic<bool> stop_ = false;
    std::latch began_{1};
    std::thread thread_;
};

}  // namespace test
