#pragma once
// One running copy per job.

#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace platform {

/// One running copy per job, for one user: a lock file that only its user can open, held
/// while the value lives. While one JobLock holds a file, every other one of the same file,
/// in this process or another, finds it taken, on Linux and on Windows alike; the file
/// goes when its holder ends (a holder killed on Linux leaves it behind, unheld).
class JobLock {
public:
    enum class State {
        held,     ///< this holds the lock: the job may run
        taken,    ///< another holds it
        no_lock,  ///< there is no lock to be had (the folder cannot be written)
    };

    /// No lock at all.
    JobLock();
    /// Takes the lock file at `path`, in a folder of the user's own, when no other holds
    /// it, and writes `start` into it for those that will find it taken.
    JobLock(const std::string& path, std::time_t start);
    JobLock(JobLock&&) noexcept;
    JobLock& operator=(JobLock&&) noexcept;
    ~JobLock();

    State state() const { return state_; }
    /// When the holder began, as it wrote; only when taken, and not before it has written it.
    std::optional<std::time_t> holder_start() const { return holder_start_; }

private:
    struct File;  // the open lock file, as the system has it
    std::unique_ptr<File> file_;
    State state_ = State::no_lock;
    std::optional<std::time_t> holder_start_;
};

}  // namespace platform
