#pragma once
// Starting with the user's session, and one running copy per job.

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// True when the per-user autostart entry `name` exists.
bool autostart_exists(const std::string& name);
/// Writes entry `name`, which starts `program` with `args` at every logon, replacing an
/// earlier one; throws std::system_error when it cannot be written.
void write_autostart(const std::string& name, const std::string& program, const std::vector<std::string>& args);
/// Removes entry `name`; a missing entry is no error.
void remove_autostart(const std::string& name);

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

/// `bytes` read as Windows code page 1256 (Arabic), as UTF-8; every byte gives a letter.
std::string decode_cp1256(const std::string& bytes);

}  // namespace platform
