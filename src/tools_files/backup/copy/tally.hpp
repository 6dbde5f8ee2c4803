#pragma once
// What one walk of copy_tree did, counted and named as it goes, and told to the window's
// watched counts, which every walk of the run shares.

#include <cstdint>
#include <string>
#include <system_error>

#include "tools_files/backup/copy/copy_failure.hpp"
#include "tools_files/backup/copy/copy_tree.hpp"
#include "tools_files/backup/copy/trail.hpp"

namespace tools_files::copying {

class Tally {
public:
    /// `progress`, when given, hears of the counts as they grow.
    explicit Tally(CopyProgress* progress) : progress_(progress) {}

    /// A file of the folder at `trail` that failed: counted, and named among the failures.
    void fail(const Trail* trail, const std::string& name, FailureKind kind, std::error_code error = {});
    /// A folder that failed with its files: named once, its files counted as they come.
    void name_failure(const Trail* trail, const std::string& name, FailureKind kind, std::error_code error = {});
    /// Files that failed with their folder, already named.
    void fail_unnamed(std::uint64_t files) { result_.failed += files; }
    void skip(std::uint64_t files = 1) { result_.skipped += files; }
    /// A file whose copy was compared with it by content (counted skipped or copied as well).
    void compared() { ++result_.compared; }
    void copied(std::uint64_t size)
    {
        ++result_.copied;
        result_.size += size;
    }

    /// Adds what changed since the last report to the watched counts. The `waiting` files,
    /// of `waiting_bytes`, show as copied already (a flush that fails takes them back, the
    /// counts wrapping as unsigned numbers do), so the window's counts move while they wait.
    void report(std::uint64_t waiting, std::uint64_t waiting_bytes);
    /// True once so much was done since the last report that the window should hear of it:
    /// of small files in batches, of large ones at once, still many times a second.
    bool report_due(std::uint64_t waiting, std::uint64_t waiting_bytes) const;

    const CopyResult& result() const { return result_; }

private:
    CopyProgress* progress_;
    CopyResult result_;
    std::uint64_t reported_[4] = {};  // the counts of result_ already added to the watched ones
    std::uint64_t told_files_ = 0;
};

}  // namespace tools_files::copying
