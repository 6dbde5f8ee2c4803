#pragma once
// One running copy per job.

#include <ctime>
#include <memory>
#include <optional>
#include <string>

namespace platform {

/// One running copy per job: a lock file held while the value lives. While one JobLock
/// holds a file, every other one of the same file, in this process or another, finds it
/// taken, on Linux and on Windows alike; the hold ends with its holder's process, even one
/// that is killed, and the file goes when its holder ends (a holder killed on Linux leaves
/// it behind, unheld). The file is never opened through a link.
class JobLock {
public:
    /// Who may open the lock file, and so take it.
    enum class Openers {
        its_user,  ///< only the user that made it: a lock in a folder of the user's own
        everyone,  ///< every user that reaches its folder: a lock on a disk that users share
                   ///< (on Windows the file has its folder's rights either way)
    };

    enum class State {
        held,     ///< this holds the lock: the job may run
        taken,    ///< another holds it
        no_lock,  ///< there is no lock to be had (the folder cannot be written)
    };

    /// No lock at all.
    JobLock();
    /// Takes the lock file at `path` when no other holds it, and writes `start` into it
    /// for those that will find it taken (when this run may write it).
    JobLock(const std::string& path, std::time_t start, Openers openers = Openers::its_user);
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
