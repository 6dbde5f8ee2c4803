/*
 * Collects staged copies until a limit is reached, flushes them together and then gives them their
 * final names. The flush must come first, since its result decides whether a copy is put in place
 * or counted as failed. A copy that replaces an older one first moves that one into the run's
 * versions folder. The last versions folder is kept between files, as neighbours usually share it.
 */
#include "tools_files/backup/copy/waiting_copies.hpp"

#include <algorithm>

namespace tools_files::copying {
namespace {

constexpr std::size_t FILES_PER_FLUSH = 16384;
constexpr std::uint64_t BYTES_PER_FLUSH = std::uint64_t{1} << 30;

}  // namespace

void WaitingCopies::add(WaitingCopy copy)
{
    bytes_ += copy.staged.size;
    // Only the last copy is looked at, so a folder that returns after another counts again, which
    // can only bring the flush forward.
    if (copies_.empty() || copies_.back().to != copy.to)  // a folder's files wait together
        ++folders_;
    copies_.push_back(std::move(copy));
}

// For example, 90 files in 10 folders are full at 100 handles.
bool WaitingCopies::full(std::size_t handles) const
{
    // The waiting files and their folders stay open.
    return copies_.size() >= FILES_PER_FLUSH || bytes_ >= BYTES_PER_FLUSH || copies_.size() + folders_ >= handles;
}

std::error_code WaitingCopies::make_durable(std::span<WaitingCopies* const> all)
{
    // The whole list is gathered first because each disk's flush is given all of it.
    std::vector<platform::StagedCopy*> staged;
    for (WaitingCopies* waiting : all)
        for (WaitingCopy& copy : waiting->copies_)
            staged.push_back(&copy.staged);
    if (staged.empty())
        return {};
    std::error_code held;
    std::vector<std::uint64_t> flushed;           // the disks flushed, nearly always one
    const platform::Folder* asked = nullptr;  // a folder's files wait together: one look each
    for (WaitingCopies* waiting : all)
        for (WaitingCopy& copy : waiting->copies_) {
            if (copy.to.get() == asked)
                continue;
            asked = copy.to.get();
            const std::uint64_t device = copy.to->identity().device;
            if (std::find(flushed.begin(), flushed.end(), device) != flushed.end())
                continue;
            flushed.push_back(device);
            // A failure doesn't stop the other disks' flushes; the first error is returned for the
            // whole batch.
            if (std::error_code ec = platform::make_durable(*copy.to, staged); ec && !held)
                held = ec;
        }
    return held;
}

void WaitingCopies::put_in_place(const std::error_code& held, RunVersions* versions, Tally& tally)
{
    for (WaitingCopy& copy : copies_)
        put_in_place(copy, held, versions, tally);
    // Destroying the entries also discards the temporaries that never took their place.
    copies_.clear();
    bytes_ = 0;
    folders_ = 0;
}

void WaitingCopies::put_in_place(WaitingCopy& copy, const std::error_code& held, RunVersions* versions,
                                 Tally& tally)
{
    const Trail* trail = copy.trail.get();
    // An error here means the flush failed, so the older copy is left untouched.
    if (held) {
        tally.fail(trail, copy.name, FailureKind::system_error, held);
        return;
    }
    if (copy.replace) {
        std::error_code why;
        const std::shared_ptr<const platform::Folder> aside = versions_folder(copy.trail, versions, why);
        if (aside)
            why = platform::move_aside(*copy.to, copy.target, *aside);
        named_ = named_ || !why;
        // An old copy that has vanished meanwhile leaves nothing to set aside, so the new one
        // still goes in.
        if (why && why != std::errc::no_such_file_or_directory) {
            tally.fail(trail, copy.name, FailureKind::system_error, why);
            return;
        }
    }
    const std::error_code ec = platform::put_in_place(*copy.to, copy.staged, copy.target);
    // Stays set across batches, so copy_tree knows that names need a last flush.
    named_ = named_ || !ec;
    if (ec == std::errc::file_exists) {
        tally.skip();  // another run has just made it
    } else if (ec) {
        tally.fail(trail, copy.name, FailureKind::system_error, ec);
    } else {
        tally.copied(copy.staged.size);
    }
}

// The folder of this run's versions for the copy's folder at `trail`; the files of one
// folder come together, so the last one is kept.
std::shared_ptr<const platform::Folder> WaitingCopies::versions_folder(const std::shared_ptr<const Trail>& trail,
                                                                       RunVersions* versions, std::error_code& why)
{
    // Files directly in the source have a null trail, which equals the initial versions_trail_, so
    // the folder itself must be tested too.
    if (!versions_folder_ || versions_trail_ != trail) {
        versions_folder_ = versions->folder_for(copy_path(trail.get()), why);
        versions_trail_ = versions_folder_ ? trail : nullptr;
    }
    return versions_folder_;
}

}  // namespace tools_files::copying
