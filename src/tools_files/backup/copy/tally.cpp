/*
 * Counts one walk's outcomes in its own result and passes them on to the shared atomic counts as
 * differences. What was last passed on is remembered, so several walks can add to the same totals
 * without overwriting each other.
 */
#include "tools_files/backup/copy/tally.hpp"

#include <atomic>

namespace tools_files::copying {
namespace {

constexpr std::uint64_t FILES_PER_REPORT = 32;
constexpr std::uint64_t BYTES_PER_REPORT = 1 << 20;

}  // namespace

void Tally::fail(const Trail* trail, const std::string& name, FailureKind kind, std::error_code error)
{
    ++result_.failed;
    name_failure(trail, name, kind, error);
}

void Tally::name_failure(const Trail* trail, const std::string& name, FailureKind kind, std::error_code error)
{
    keep_failure(result_.failures, {relative_path(trail, name), kind, error});
}

void Tally::report(std::uint64_t waiting, std::uint64_t waiting_bytes)
{
    if (!progress_)
        return;
    // A count may fall once waiting files fail: with 10 told and 7 now, the unsigned difference
    // wraps and adding it lowers the total by 3.
    auto add = [](std::atomic<std::uint64_t>& total, std::uint64_t now, std::uint64_t& told) {
        if (now != told)
            total.fetch_add(now - told, std::memory_order_relaxed);
        told = now;
    };
    add(progress_->copied, result_.copied + waiting, reported_[0]);
    add(progress_->skipped, result_.skipped, reported_[1]);
    add(progress_->failed, result_.failed, reported_[2]);
    add(progress_->size, result_.size + waiting_bytes, reported_[3]);
    told_files_ = result_.copied + result_.skipped + result_.failed + waiting;
}

bool Tally::report_due(std::uint64_t waiting, std::uint64_t waiting_bytes) const
{
    // Due after 32 more files, or 1 MiB more copied or waiting.
    return result_.copied + result_.skipped + result_.failed + waiting >= told_files_ + FILES_PER_REPORT ||
           result_.size + waiting_bytes >= reported_[3] + BYTES_PER_REPORT;
}

}  // namespace tools_files::copying
