#pragma once
// The walk of copy_tree: each thread's part of it, one folder of the source with the
// folder of its copy at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "platform/folder.hpp"
#include "platform/processors.hpp"
#include "platform/staged_copy.hpp"
#include "tools_files/backup/copy/case_twins.hpp"
#include "tools_files/backup/copy/copy_failure.hpp"
#include "tools_files/backup/copy/copy_rules.hpp"
#include "tools_files/backup/copy/copy_tree.hpp"
#include "tools_files/backup/copy/tally.hpp"
#include "tools_files/backup/copy/trail.hpp"
#include "tools_files/backup/copy/waiting_copies.hpp"
#include "tools_files/backup/copy/work_share.hpp"
#include "tools_files/backup/versions/versions.hpp"

namespace tools_files::copying {

// An unchanged run is nearly all look-ups, one per file on each side, which the system
// answers as fast as processors ask: a run walks with every processor it may, up to a
// few, as more would only queue at one disk. Two even on one processor, so that one
// thread's look-ups go on while the other waits for the disk.
inline constexpr unsigned FEWEST_WALKS = 2;
inline constexpr unsigned MOST_WALKS = 4;

/// What every walk of one run knows of where the copy goes.
struct Run {
    std::string target_path;
    platform::FolderIdentity target_root;
    std::uint64_t source_device = 0;
    platform::FolderIdentity source_root;  ///< the only folder below which a link of the source is followed
    bool into_source_itself = false;  ///< the copy's root is the source folder: nothing to write
    TimeRules times;                  ///< how the copy's disk keeps times
    platform::FileTime started;       ///< when the run began, which tells the copies it leaves unsettled
    bool windows_names = false;       ///< the copy's disk takes names as Windows does
    CopyProgress* progress = nullptr;  ///< the window's view of the run, and its brake
    unsigned walks = std::clamp(platform::usable_processors(), FEWEST_WALKS, MOST_WALKS);
    std::size_t staging_handles = platform::staging_handles();
    std::shared_ptr<RunVersions> versions = nullptr;  ///< where replaced copies go; none without a copy
    platform::FolderIdentity destination{};  ///< the folder that holds the copy's root; none without a copy
    DiskLimits limits = {};                  ///< what one file on the copy's disk may be
};

/// A folder of the source being walked, and the folder of the copy that receives its files.
struct Place {
    platform::Folder from;
    std::shared_ptr<const platform::Folder> to;  ///< none: nothing may be written for this folder
    std::shared_ptr<const Trail> trail;
    std::uint64_t device = 0;
    Twins twins;         ///< only on a disk of Windows' rules
    bool made = false;   ///< `to` was made by this run: nothing of the copy is in it to look at
};

/// A folder still to be walked, with the first part of its listing, handed from one thread to another.
struct Subtree {
    Place place;
    platform::FolderReader reader;
    platform::Listing first;
};

/// One thread's part of a run's walk: folders top down, each folder's files before its
/// subfolders, with one open handle per level on each side and no list of the tree beyond
/// a part of the current folder's listing and the names of its subfolders. Several of
/// them share the tree through a WorkShare.
class Walk {
public:
    using Share = WorkShare<Walk>;

    Walk(Share& share, const Run& run) : share_(share), run_(run), tally_(run.progress) {}

    /// Copies the files of `place`, the rest of whose listing `reader` gives after `batch`,
    /// then walks its subfolders, handing them to idle threads.
    void visit(Place& place, platform::FolderReader& reader, platform::Listing& batch);

    /// Puts the staged copies of every walk of `walks` in their places once the disk holds
    /// their content: one flush of each disk for all of them.
    static void flush(std::span<Walk> walks);
    /// Puts this walk's staged copies in their places once the disk holds their content.
    void flush() { flush(std::span<Walk>(this, 1)); }

    /// What this thread did, to be added to the others'.
    const CopyResult& result() const { return tally_.result(); }
    /// True once a copy took its name, which a last flush must hold too.
    bool named() const { return waiting_.named(); }

private:
    struct Lookup {
        std::error_code error;
        platform::FileInfo info;
    };

    bool stop_asked() const;
    void report() { tally_.report(waiting_.files(), waiting_.bytes()); }
    void put_waiting_in_place(const std::error_code& held);

    void descend(const Place& parent, const std::string& name);
    void visit(Subtree& subtree) { visit(subtree.place, subtree.reader, subtree.first); }
    bool may_enter(const platform::FolderIdentity& id, std::uint64_t parent_device, const platform::Folder& sub) const;
    std::shared_ptr<const platform::Folder> create_target(const platform::Folder& parent, const std::string& name,
                                                          Place& place);

    void handle_files(const Place& place, const std::vector<std::string>& names);
    void look_up(const Place& place, const std::vector<std::string>& names, std::vector<Lookup>& sources,
                 std::vector<Lookup>& copies);
    void copy_file(const Place& place, const std::string& name, const Lookup& source, const Lookup& copy);
    void copy_linked(const Place& place, const std::string& name, const Lookup& copy);
    /// Where the content of a file of the place is read: the place itself, or for a link
    /// the file it names.
    struct Content {
        const platform::Folder& folder;
        const std::string& name;
    };
    void copy_from(const Place& place, const std::string& name, const Content& content, const Lookup& source,
                   const Lookup& copy);
    bool settled(const Place& place, const std::string& name, const Content& content, const Lookup& source,
                 const Lookup& copy);

    Share& share_;
    const Run& run_;
    Tally tally_;
    WaitingCopies waiting_;
};

}  // namespace tools_files::copying
