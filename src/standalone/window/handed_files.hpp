#pragma once
// The files a window was started with, and those that later starts hand over to it moments
// after: what the person chose together in the file manager, given to the page as one list.

#include <chrono>
#include <string>
#include <vector>

namespace standalone {

class HandedFiles {
public:
    using Clock = std::chrono::steady_clock;
    /// Files that come within this of the last ones were chosen with them.
    static constexpr Clock::duration TOGETHER = std::chrono::seconds(5);

    HandedFiles(std::vector<std::string> first, Clock::time_point at) : files_(std::move(first)), last_(at) {}

    /// The page's list once `more` came at `at`: those before with `more` after them when
    /// they came together, else `more` alone (a later choice). None is listed twice.
    const std::vector<std::string>& add(const std::vector<std::string>& more, Clock::time_point at);

private:
    std::vector<std::string> files_;
    Clock::time_point last_;
};

}  // namespace standalone
