#pragma once
// A file manager's side of an XDND drop, as another X client with a connection and a
// thread of its own: it offers files as a text/uri-list and drops them on a window.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace test {

class XdndSource {
public:
    /// Starts dropping `uris` (a text/uri-list, lines ending in CR LF) on `target` (the
    /// window that carries XdndAware) at the root position `x`, `y`. The target's events
    /// must be pumped until done().
    XdndSource(std::uintptr_t target, int x, int y, std::string uris);
    ~XdndSource();
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    bool done() const { return done_.load(); }
    // Read once done():
    bool accepted = false;    ///< the target's status took the drop
    bool data_asked = false;  ///< the target asked for the files
    bool finished = false;    ///< the target said it was finished
    std::string error;        ///< what went wrong on this side, "" when nothing

private:
    void run(std::uintptr_t target, int x, int y);
    std::string uris_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace test
