#pragma once
// Slow work off the UI thread: the worker fills a one-slot box, the UI thread looks
// every 120 ms and hands the result (or the error) over once the worker has ended.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "common/system_errors.hpp"
#include "tk/poll.hpp"
#include "tk/widget.hpp"

namespace helpers {

/// What `done` receives: the work's value, or the message of the error that ended it, in
/// the reader's words where the cause is a known system error.
template <class R>
struct BgResult {
    std::optional<R> value;
    std::string error;
    bool failed() const { return !value; }
};

inline constexpr int BG_POLL_MS = 120;

namespace detail {

template <class R>
struct Box {
    BgResult<R> result;
    std::atomic<bool> finished{false};  // published with release after `result` is written
};

}  // namespace detail

/// Runs `work` on a thread that never keeps the process alive and returns at once;
/// `done` gets the value or the error on the first poll after the work ended. `tick`,
/// when given, runs on every poll. Nothing is called once `widget` is gone.
template <class R>
void run_bg(tk::Widget& widget, std::function<R()> work, std::function<void(BgResult<R>)> done,
            std::function<void()> tick = nullptr)
{
    auto box = std::make_shared<detail::Box<R>>();
    std::thread([box, work = std::move(work)] {
        try {
            box->result.value.emplace(work());
        } catch (const std::exception& e) {
            box->result.error = common::error_text(e);
        } catch (...) {
            box->result.error = "مشكلة مش معروفة وقفت الشغل";
        }
        box->finished.store(true, std::memory_order_release);
    }).detach();
    // Nothing is called once `widget` is gone: a gone page hears nothing more.
    tk::poll_until(widget, BG_POLL_MS, BG_POLL_MS, -1, [box, done = std::move(done), tick = std::move(tick)] {
        if (tick)
            tick();
        if (!box->finished.load(std::memory_order_acquire))
            return false;
        done(std::move(box->result));
        return true;
    });
}

}  // namespace helpers
