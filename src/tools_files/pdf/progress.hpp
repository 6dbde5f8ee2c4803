#pragma once
// How far a PDF job has gone, for a window to show while it runs, and its brake.

#include <atomic>

#include "tools_files/pdf/errors.hpp"

namespace tools_files {

/// A job that ended on the person's word, before its file was whole: nothing of it stays.
class Stopped : public PdfError {
public:
    Stopped() : PdfError("اتوقف قبل ما يخلص") {}
};

/// Written by the job, read by the window; `stop` the other way round.
struct PdfProgress {
    std::atomic<int> page = 0;             ///< pages done
    std::atomic<int> pages = 0;            ///< pages in all; 0 until known
    std::atomic<int> written_percent = -1; ///< of the new file written; -1 before writing starts
    /// Set by the window: the job ends at its next step, leaving no file of its own.
    std::atomic<bool> stop = false;

    /// Throws Stopped once `stop` is set.
    void check() const
    {
        if (stop.load(std::memory_order_relaxed))
            throw Stopped();
    }
    /// Counts one more page done, then `check`s.
    void page_done()
    {
        page.fetch_add(1, std::memory_order_relaxed);
        check();
    }
};

}  // namespace tools_files
