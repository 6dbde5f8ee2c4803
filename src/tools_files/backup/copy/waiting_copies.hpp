#pragma once
// New copies wait under their temporary names until one flush of the disk holds them all,
// then take their names: a flush per file, or per folder, would cost most of a run with
// many small changes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/folder.hpp"
#include "platform/staged_copy.hpp"
#include "tools_files/backup/copy/tally.hpp"
#include "tools_files/backup/copy/trail.hpp"
#include "tools_files/backup/versions/versions.hpp"

namespace tools_files::copying {

/// A file whose new content waits under a temporary name for the next flush of the disk;
/// its temporary goes with it unless it took its place.
struct WaitingCopy {
    std::shared_ptr<const platform::Folder> to;
    std::shared_ptr<const Trail> trail;
    std::string name;    // in the source folder
    std::string target;  // in the copy's folder
    bool replace = false;
    platform::StagedCopy staged;

    WaitingCopy() = default;
    WaitingCopy(WaitingCopy&&) = default;
    WaitingCopy& operator=(WaitingCopy&&) = default;
    ~WaitingCopy()
    {
        if (to)
            platform::discard(*to, staged);
    }
};

/// The copies one walk staged that wait for a flush, a folder's together, and their last
/// step once a flush held them.
class WaitingCopies {
public:
    /// Adds `copy`, staged in its folder `to`.
    void add(WaitingCopy copy);

    bool empty() const { return copies_.empty(); }
    std::size_t files() const { return copies_.size(); }
    std::uint64_t bytes() const { return bytes_; }
    /// True once they are so many or so large, or hold, with their folders, the walk's
    /// share of the `handles` the process may keep open, that they are to be flushed now.
    bool full(std::size_t handles) const;

    /// Makes the copies waiting in every one of `all` durable: one flush of each disk for
    /// all of them. Gives the first failure.
    static std::error_code make_durable(std::span<WaitingCopies* const> all);

    /// Puts every waiting copy in its place once a flush has held its content (or failed:
    /// `held`), counting each in `tally`; the copy a file replaces goes among `versions`
    /// first, so neither is ever missing. None wait afterwards.
    void put_in_place(const std::error_code& held, RunVersions* versions, Tally& tally);

    /// True once a copy took its name, which a last flush must hold too.
    bool named() const { return named_; }

private:
    void put_in_place(WaitingCopy& copy, const std::error_code& held, RunVersions* versions, Tally& tally);
    std::shared_ptr<const platform::Folder> versions_folder(const std::shared_ptr<const Trail>& trail,
                                                            RunVersions* versions, std::error_code& why);

    std::vector<WaitingCopy> copies_;
    std::uint64_t bytes_ = 0;
    std::size_t folders_ = 0;
    bool named_ = false;
    std::shared_ptr<const Trail> versions_trail_;
    std::shared_ptr<const platform::Folder> versions_folder_;
};

}  // namespace tools_files::copying
