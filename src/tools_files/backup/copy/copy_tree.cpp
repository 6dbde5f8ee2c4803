#include "tools_files/backup/copy/copy_tree.hpp"

#include <algorithm>
#include <latch>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/file_errors.hpp"
#include "platform/folder.hpp"
#include "platform/local_time.hpp"
#include "platform/processors.hpp"
#include "platform/staged_copy.hpp"
#include "platform/text/temp_name.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/copy/copy_rules.hpp"
#include "tools_files/backup/versions/versions.hpp"
#include "tools_files/backup/copy/work_share.hpp"

namespace tools_files {
namespace {

using platform::FileInfo;
using platform::Folder;
using platform::FolderIdentity;
using platform::FolderReader;
using platform::Listing;
using platform::StagedCopy;

// An unchanged run is nearly all look-ups, one per file on each side, which the system
// answers as fast as processors ask: a walk takes every processor it may, up to a few,
// as more would only queue at one disk. Two even on one processor, so that one thread's
// look-ups go on while the other waits for the disk.
constexpr unsigned FEWEST_WALKS = 2;
constexpr unsigned MOST_WALKS = 4;
// Below this many files a folder's look-ups are quicker than handing half to another thread.
constexpr size_t FILES_WORTH_A_SECOND_THREAD = 16;
// The watched counts are shared by every thread: they hear of small files in batches, of
// large ones at once, which is still many times a second for the window.
constexpr std::uint64_t FILES_PER_REPORT = 32;
constexpr std::uint64_t BYTES_PER_REPORT = 1 << 20;
// New copies wait under their temporary names until one flush of the disk holds them all:
// a flush per file, or per folder, would cost most of a run with many small changes.
constexpr size_t FILES_PER_FLUSH = 16384;
constexpr std::uint64_t BYTES_PER_FLUSH = std::uint64_t{1} << 30;

struct Lookup {
    std::error_code error;
    FileInfo info;
};

// The names from the target root down to a folder, shared by every folder below it, so
// a deep tree costs one name per level however its parts are handed around.
struct Trail {
    std::string name;    // in the source
    std::string target;  // of its copy, another where a name differs only in letter case
    std::shared_ptr<const Trail> up;
};

std::string path_of(const std::string& root, const Trail* trail)
{
    if (!trail)
        return root;
    return join_path(path_of(root, trail->up.get()), trail->name, platform::native_path_style);
}

// The path of a folder below the source, "" for the source itself.
std::string relative_path(const Trail* trail)
{
    std::vector<const std::string*> names;
    for (; trail; trail = trail->up.get())
        names.push_back(&trail->name);
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path = path.empty() ? **name : join_path(path, **name, platform::native_path_style);
    return path;
}

// The names of the copy's folders from its root down to the folder at `trail`.
std::vector<std::string> copy_path(const Trail* trail)
{
    std::vector<std::string> names;
    for (; trail; trail = trail->up.get())
        names.push_back(trail->target);
    return {names.rbegin(), names.rend()};
}

// The path below the source of entry `name` of the folder at `trail`.
std::string relative_path(const Trail* trail, const std::string& name)
{
    const std::string folder = relative_path(trail);
    return folder.empty() ? name : join_path(folder, name, platform::native_path_style);
}

// Names of a folder that a disk of Windows' rules takes for the same, each but the one
// that sorts first with the marked name its copy gets.
using Twins = std::map<std::string, std::string>;

std::uint64_t name_key(const std::string& name)
{
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (unsigned char c : folded_case(name)) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// A read of the whole listing ahead of the walk, keeping 8 bytes a name, and a second
// read for the names that fold alike, which are few.
Twins case_twins(const Folder& folder)
{
    std::vector<std::uint64_t> keys;
    Listing batch;
    for (FolderReader reader(folder); reader.next(batch);)
        for (const auto* names : {&batch.files, &batch.folders})
            for (const std::string& name : *names)
                keys.push_back(name_key(name));
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint64_t> shared;
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i] == keys[i - 1] && (shared.empty() || shared.back() != keys[i]))
            shared.push_back(keys[i]);
    Twins twins;
    if (shared.empty())
        return twins;
    std::map<std::string, std::vector<std::string>> alike;
    for (FolderReader reader(folder); reader.next(batch);)
        for (const auto* names : {&batch.files, &batch.folders})
            for (const std::string& name : *names)
                if (std::binary_search(shared.begin(), shared.end(), name_key(name)))
                    alike[folded_case(name)].push_back(name);
    for (auto& [folded, names] : alike) {
        std::sort(names.begin(), names.end());
        for (size_t i = 1; i < names.size(); ++i)
            twins[names[i]] = case_twin_name(names[i]);
    }
    return twins;
}

// A folder of the source being walked, and the folder of the copy that receives its files.
struct Place {
    Folder from;
    std::shared_ptr<const Folder> to;  // none: nothing may be written for this folder
    std::shared_ptr<const Trail> trail;
    std::uint64_t device = 0;
    Twins twins;         // only on a disk of Windows' rules
    bool made = false;   // `to` was made by this run: nothing of the copy is in it to look at
};

// A file whose new content waits under a temporary name for the next flush of the disk;
// its temporary goes with it unless it took its place.
struct Pending {
    std::shared_ptr<const Folder> to;
    std::shared_ptr<const Trail> trail;
    std::string name;    // in the source folder
    std::string target;  // in the copy's folder
    bool replace = false;
    StagedCopy staged;

    Pending() = default;
    Pending(Pending&&) = default;
    Pending& operator=(Pending&&) = default;
    ~Pending()
    {
        if (to)
            platform::discard(*to, staged);
    }
};

// A folder still to be walked, with the first part of its listing, handed from one thread to another.
struct Subtree {
    Place place;
    FolderReader reader;
    Listing first;
};

// What every walk of one run knows of where the copy goes.
struct Run {
    std::string target_path;
    FolderIdentity target_root;
    std::uint64_t source_device = 0;
    bool into_source_itself = false;  // the copy's root is the source folder: nothing to write
    bool two_second_times = false;    // the copy's disk keeps times in 2-second steps
    bool windows_names = false;       // the copy's disk takes names as Windows does
    CopyProgress* progress = nullptr;  // the window's view of the run, and its brake
    unsigned walks = std::clamp(platform::usable_processors(), FEWEST_WALKS, MOST_WALKS);
    size_t staging_handles = platform::staging_handles();
    std::shared_ptr<RunVersions> versions = nullptr;  // where replaced copies go; none without a copy
};

// One thread's part of a run's walk: folders top down, each folder's files before its
// subfolders, with one open handle per level on each side and no list of the tree beyond
// a part of the current folder's listing and the names of its subfolders. Several of
// them share the tree through a WorkShare.
class Walk {
public:
    using Share = WorkShare<Walk>;

    Walk(Share& share, const Run& run) : share_(share), run_(run) { result_.target_root = run.target_path; }

    void visit(Place& place, FolderReader& reader, Listing& batch)
    {
        if (share_.stopped() || stop_asked())
            return;
        if (run_.progress)
            run_.progress->enter_folder(relative_path(place.trail.get()));
        if (place.to && !place.made)
            remove_leftovers(place);
        std::vector<std::string> folders;
        do {
            handle_files(place, batch.files);
            for (std::string& name : batch.folders)
                folders.push_back(std::move(name));
        } while (!share_.stopped() && !stop_asked() && reader.next(batch));
        if (reader.failed())  // the rest of this folder is left for the next run
            fail(place.trail.get(), "", FailureKind::system_error, std::make_error_code(std::errc::io_error));
        report();
        batch = {};  // only the subfolders' names are kept while they are walked
        for (const std::string& name : folders)
            descend(place, name);
    }

    /// Puts the staged copies of every walk of `walks` in their places once the disk holds
    /// their content: one flush of each disk for all of them.
    static void flush(std::span<Walk> walks)
    {
        std::vector<StagedCopy*> copies;
        for (Walk& walk : walks)
            for (Pending& file : walk.pending_)
                copies.push_back(&file.staged);
        if (copies.empty())
            return;
        std::error_code held;
        std::vector<std::uint64_t> flushed;  // the disks flushed, nearly always one
        const Folder* asked = nullptr;       // a folder's files wait together: one look each
        for (Walk& walk : walks)
            for (Pending& file : walk.pending_) {
                if (file.to.get() == asked)
                    continue;
                asked = file.to.get();
                const std::uint64_t device = file.to->identity().device;
                if (std::find(flushed.begin(), flushed.end(), device) != flushed.end())
                    continue;
                flushed.push_back(device);
                if (std::error_code ec = platform::make_durable(*file.to, copies); ec && !held)
                    held = ec;
            }
        for (Walk& walk : walks)
            walk.put_pending_in_place(held);
    }

    /// Puts this walk's staged copies in their places once the disk holds their content.
    void flush() { flush(std::span<Walk>(this, 1)); }

    /// What this thread did, to be added to the others'.
    const CopyResult& result() const { return result_; }
    /// True once a copy took its name, which a last flush must hold too.
    bool named() const { return named_; }

private:
    bool stop_asked() const { return run_.progress && run_.progress->stop.load(std::memory_order_relaxed); }

    // Adds what this thread did since the last call to the watched counts.
    void report()
    {
        if (!run_.progress)
            return;
        auto add = [](std::atomic<std::uint64_t>& total, std::uint64_t now, std::uint64_t& told) {
            if (now != told)
                total.fetch_add(now - told, std::memory_order_relaxed);
            told = now;
        };
        // Staged files show as copied already (a flush that fails takes them back, the
        // counts wrapping as unsigned numbers do), so the window's counts move while they wait.
        add(run_.progress->copied, result_.copied + pending_.size(), reported_[0]);
        add(run_.progress->skipped, result_.skipped, reported_[1]);
        add(run_.progress->failed, result_.failed, reported_[2]);
        add(run_.progress->size, result_.size + pending_bytes_, reported_[3]);
        told_files_ = result_.copied + result_.skipped + result_.failed + pending_.size();
    }

    void fail(const Trail* trail, const std::string& name, FailureKind kind, std::error_code error = {})
    {
        ++result_.failed;
        name_failure(trail, name, kind, error);
    }

    // A folder that fails with its files, which are counted as they come.
    void name_failure(const Trail* trail, const std::string& name, FailureKind kind, std::error_code error = {})
    {
        keep_failure(result_.failures, {relative_path(trail, name), kind, error});
    }

    // Temporaries that a run cut off left in the copy's folder: ours whenever the source
    // has no file of that name, so a file of the user named like one is never taken.
    void remove_leftovers(const Place& place)
    {
        Listing batch;
        for (FolderReader reader(*place.to); reader.next(batch);)
            for (const std::string& name : batch.files) {
                platform::FileInfo info;
                if (platform::is_temp_name(name) &&
                    place.from.info(name, false, info) == std::errc::no_such_file_or_directory)
                    place.to->remove_file(name);
            }
    }

    void descend(const Place& parent, const std::string& name)
    {
        if (share_.stopped() || stop_asked())
            return;
        std::error_code error;
        std::optional<Folder> sub = parent.from.open_sub(name, &error);
        if (!sub) {  // links to folders stop here; a folder that cannot be opened fails
            if (error != std::errc::too_many_symbolic_link_levels && error != std::errc::no_such_file_or_directory)
                fail(parent.trail.get(), name, FailureKind::system_error, error);
            return;
        }
        const FolderIdentity id = sub->identity();
        if (!may_enter(id, parent.device, *sub))
            return;
        const bool allowed = !parent.to || !run_.windows_names || name_allowed_on_windows_disk(name);
        if (!allowed)
            name_failure(parent.trail.get(), name, FailureKind::name_not_allowed);
        Twins twins = parent.to && allowed && run_.windows_names ? case_twins(*sub) : Twins{};
        FolderReader reader(*sub);
        auto subtree = std::make_shared<Subtree>(
            Subtree{{std::move(*sub), nullptr, nullptr, id.device, std::move(twins)}, std::move(reader), {}});
        if (!subtree->reader.next(subtree->first) && subtree->reader.failed()) {
            fail(parent.trail.get(), name, FailureKind::system_error, std::make_error_code(std::errc::io_error));
            return;
        }
        subtree->place.trail = std::make_shared<const Trail>(Trail{name, target_name(parent, name), parent.trail});
        if (parent.to && allowed)
            subtree->place.to = create_target(*parent.to, target_name(parent, name), subtree->place);
        if (!share_.hand_over([subtree](Walk& other) { other.visit(*subtree); }))
            visit(*subtree);
    }

    void visit(Subtree& subtree) { visit(subtree.place, subtree.reader, subtree.first); }

    bool may_enter(const FolderIdentity& id, std::uint64_t parent_device, const Folder& sub) const
    {
        // With the destination inside the source, the copy being made is never copied again.
        if (id == run_.target_root || (run_.versions && run_.versions->is_versions_folder(id)))
            return false;
        if (id.device == parent_device)
            return true;
        // Another file system begins here: never one of the system's own (/proc, /sys),
        // nor the destination's disk when the source lies on another one.
        if (id.device == run_.target_root.device && run_.source_device != run_.target_root.device)
            return false;
        return !sub.on_pseudo_file_system();
    }

    // The name of an entry's copy: its own, or a marked one where another's name differs
    // from it only in letter case on a disk that takes the two for one.
    static const std::string& target_name(const Place& place, const std::string& name)
    {
        const auto twin = place.twins.find(name);
        return twin == place.twins.end() ? name : twin->second;
    }

    // The copy's folder, or none when something other than a folder stands in its way:
    // then this folder's files count as failed. Only a destination that cannot be
    // written at all ends the run.
    std::shared_ptr<const Folder> create_target(const Folder& parent, const std::string& name, Place& place)
    {
        try {
            return std::make_shared<const Folder>(parent.create_sub(name, place.from, &place.made));
        } catch (const std::system_error& e) {
            if (platform::ends_the_copy(e.code()))
                throw std::system_error(e.code(), path_of(result_.target_root, place.trail.get()));
            name_failure(place.trail->up.get(), place.trail->name, FailureKind::in_the_way, e.code());
            return nullptr;
        }
    }

    void handle_files(const Place& place, const std::vector<std::string>& names)
    {
        if (run_.into_source_itself) {
            result_.skipped += names.size();  // each file is its own copy
            return;
        }
        if (!place.to) {  // the folder has no copy: its failure is named once, its files counted
            result_.failed += names.size();
            return;
        }
        std::vector<Lookup> sources(names.size());
        std::vector<Lookup> copies(names.size());
        look_up(place, names, sources, copies);
        for (size_t i = 0; i < names.size(); ++i) {
            if (stop_asked())
                return;
            copy_file(place, names[i], sources[i], copies[i]);
            // The waiting files and their folders stay open: each walk keeps within its
            // share of what the process may hold.
            if (pending_.size() >= FILES_PER_FLUSH || pending_bytes_ >= BYTES_PER_FLUSH ||
                pending_.size() + pending_folders_ >= run_.staging_handles / run_.walks)
                flush();
            if (result_.copied + result_.skipped + result_.failed + pending_.size() >= told_files_ + FILES_PER_REPORT ||
                result_.size + pending_bytes_ >= reported_[3] + BYTES_PER_REPORT)
                report();
        }
    }

    // Sources through links, copies as they are: one system call per file on each side,
    // nearly all of an unchanged run's time, so another thread takes the copies' side
    // when it has nothing else to do.
    void look_up(const Place& place, const std::vector<std::string>& names, std::vector<Lookup>& sources,
                 std::vector<Lookup>& copies)
    {
        auto look_up_copies = [&] {
            if (place.made) {  // a first copy's files: nothing to look up on its side
                for (Lookup& copy : copies)
                    copy.error = std::make_error_code(std::errc::no_such_file_or_directory);
                return;
            }
            for (size_t i = 0; i < names.size(); ++i)
                copies[i].error = place.to->info(target_name(place, names[i]), false, copies[i].info);
        };
        std::latch copies_done(1);
        const bool shared = !place.made && names.size() >= FILES_WORTH_A_SECOND_THREAD &&
                            share_.hand_over([&](Walk&) {
                                look_up_copies();
                                copies_done.count_down();
                            });
        for (size_t i = 0; i < names.size(); ++i)
            sources[i].error = place.from.info(names[i], true, sources[i].info);
        if (shared)
            copies_done.wait();  // the look-ups throw nothing, so this always comes
        else
            look_up_copies();
    }

    void copy_file(const Place& place, const std::string& name, const Lookup& source, const Lookup& copy)
    {
        const Trail* trail = place.trail.get();
        if (source.error == std::errc::no_such_file_or_directory ||
            source.error == std::errc::too_many_symbolic_link_levels) {
            platform::FileInfo entry;  // a link to nowhere is still there, a vanished file not
            fail(trail, name, place.from.info(name, false, entry) ? FailureKind::vanished : FailureKind::not_a_file);
            return;
        }
        if (source.error) {
            fail(trail, name, FailureKind::system_error, source.error);
            return;
        }
        if (!source.info.regular) {
            fail(trail, name, FailureKind::not_a_file);  // a link to nowhere, a FIFO, socket or device
            return;
        }
        if (run_.windows_names && !name_allowed_on_windows_disk(name)) {
            fail(trail, name, FailureKind::name_not_allowed);
            return;
        }
        const bool exists = !copy.error;
        if (!exists && copy.error != std::errc::no_such_file_or_directory) {
            fail(trail, name, FailureKind::system_error, copy.error);
            return;
        }
        if (exists && !copy.info.regular) {  // a folder or a link in the copy is never replaced
            fail(trail, name, FailureKind::in_the_way);
            return;
        }
        if (exists && is_unchanged(source.info, copy.info, run_.two_second_times)) {
            ++result_.skipped;
            return;
        }
        Pending file;
        file.target = target_name(place, name);
        const std::error_code ec = platform::stage_copy(place.from, name, *place.to, file.target, exists, file.staged);
        if (ec == std::errc::file_exists) {
            ++result_.skipped;  // the copy is the source itself
            return;
        }
        if (ec) {
            fail(trail, name, ec == std::errc::no_such_file_or_directory ? FailureKind::vanished
                                                                          : FailureKind::system_error, ec);
            return;
        }
        file.to = place.to;
        if (file.staged.source_changed && exists) {
            fail(trail, name, FailureKind::changed_while_copied);  // the previous copy is whole: it stays
            return;
        }
        file.trail = place.trail;
        file.name = name;
        file.replace = exists;
        pending_bytes_ += file.staged.size;
        if (pending_.empty() || pending_.back().to != file.to)  // a folder's files wait together
            ++pending_folders_;
        pending_.push_back(std::move(file));
    }

    void put_pending_in_place(const std::error_code& held)
    {
        if (pending_.empty())
            return;
        for (Pending& file : pending_)
            put_in_place(file, held);
        pending_.clear();
        pending_bytes_ = 0;
        pending_folders_ = 0;
        report();
    }

    // The last step of a copy, once a flush has held its content (or failed: `held`).
    void put_in_place(Pending& file, const std::error_code& held)
    {
        const Trail* trail = file.trail.get();
        if (held) {
            fail(trail, file.name, FailureKind::system_error, held);
            return;
        }
        // The copy it replaces goes among the versions first: neither is ever missing.
        if (file.replace) {
            std::error_code why;
            const std::shared_ptr<const Folder> versions = versions_folder(file.trail, why);
            if (versions)
                why = platform::move_aside(*file.to, file.target, *versions);
            named_ = named_ || !why;
            if (why && why != std::errc::no_such_file_or_directory) {
                fail(trail, file.name, FailureKind::system_error, why);
                return;
            }
        }
        const std::error_code ec = platform::put_in_place(*file.to, file.staged, file.target);
        named_ = named_ || !ec;
        if (ec == std::errc::file_exists) {
            ++result_.skipped;  // another run has just made it
        } else if (ec) {
            fail(trail, file.name, FailureKind::system_error, ec);
        } else if (file.staged.source_changed) {
            fail(trail, file.name, FailureKind::changed_while_copied);  // placed, to be copied again next run
        } else {
            ++result_.copied;
            result_.size += file.staged.size;
        }
    }

    // The folder of this run's versions for the copy's folder at `trail`; the files of one
    // folder come together, so the last one is kept.
    std::shared_ptr<const Folder> versions_folder(const std::shared_ptr<const Trail>& trail, std::error_code& why)
    {
        if (!versions_folder_ || versions_trail_ != trail) {
            versions_folder_ = run_.versions->folder_for(copy_path(trail.get()), why);
            versions_trail_ = versions_folder_ ? trail : nullptr;
        }
        return versions_folder_;
    }

    Share& share_;
    const Run& run_;
    CopyResult result_;
    std::vector<Pending> pending_;
    std::uint64_t pending_bytes_ = 0;
    size_t pending_folders_ = 0;
    std::uint64_t reported_[4] = {};  // the counts of result_ already added to the watched ones
    std::uint64_t told_files_ = 0;
    bool named_ = false;
    std::shared_ptr<const Trail> versions_trail_;
    std::shared_ptr<const Folder> versions_folder_;
};

// The folder that receives the copy, made when missing, and the copy's root in it, never
// made through a link.
struct Destination {
    std::shared_ptr<const Folder> folder;
    std::shared_ptr<const Folder> root;
    bool made_root = false;  // this run made the root: it holds nothing yet
};

Destination open_destination(const std::string& dst, const std::string& name, const Folder& like)
{
    std::optional<Folder> destination = Folder::open(dst);
    if (!destination)
        destination = Folder::create(dst, like);
    Destination opened;
    opened.folder = std::make_shared<const Folder>(std::move(*destination));
    try {
        opened.root = std::make_shared<const Folder>(opened.folder->create_sub(name, like, &opened.made_root));
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), join_path(dst, name, platform::native_path_style));
    }
    return opened;
}

}  // namespace

bool copy_root_is_source(const std::string& src, const std::string& dst)
{
    std::optional<Folder> source = Folder::open(src);
    std::optional<Folder> destination = Folder::open(dst);
    std::optional<Folder> root =
        destination ? destination->open_sub(backup_name(src, platform::native_path_style)) : std::nullopt;
    return source && root && source->identity() == root->identity();
}

CopyResult copy_tree(const std::string& src, const std::string& dst, CopyProgress* progress)
{
    CopyResult result;
    result.target_root = target_root(src, dst, platform::native_path_style);
    std::error_code error;
    std::optional<Folder> source = Folder::open(src, &error);
    Listing first;
    if (source)
        if (FolderReader probe(*source); !probe.next(first) && probe.failed())
            error = std::make_error_code(std::errc::io_error);
    if (error) {  // nothing to copy, and nothing made
        ++result.failed;
        keep_failure(result.failures, {"", error == std::errc::no_such_file_or_directory ? FailureKind::vanished
                                                                                          : FailureKind::system_error,
                                       error});
        return result;
    }
    Twins twins;
    Run run{result.target_root, {}, source->identity().device, copy_root_is_source(src, dst), false, false, progress};
    std::shared_ptr<const Folder> target;
    bool made = false;
    if (!run.into_source_itself) {
        const std::string name = backup_name(src, platform::native_path_style);
        Destination destination = open_destination(dst, name, *source);
        target = std::move(destination.root);
        made = destination.made_root;
        run.two_second_times = target->two_second_times();
        run.windows_names = target->keeps_windows_names();
        run.versions = std::make_shared<RunVersions>(std::move(destination.folder), name,
                                                     platform::local_time(std::time(nullptr)));
        if (run.windows_names)
            twins = case_twins(*source);
    }
    FolderReader reader(*source);  // from the start again, after the look ahead
    if (!reader.next(first) && reader.failed())
        first = {};
    run.target_root = target ? target->identity() : source->identity();
    Place top{std::move(*source), std::move(target), nullptr, run.source_device, std::move(twins), made};
    Walk::Share share;
    std::vector<Walk> walks;
    walks.reserve(run.walks);
    for (unsigned i = 0; i < run.walks; ++i)
        walks.emplace_back(share, run);
    share.run([&](Walk& walk) { walk.visit(top, reader, first); }, walks);
    Walk::flush(walks);
    // The names the last flush gave are on the disk too before the run says it is done.
    if (top.to && std::any_of(walks.begin(), walks.end(), [](const Walk& walk) { return walk.named(); })) {
        std::vector<StagedCopy*> none;
        platform::make_durable(*top.to, none);
    }
    if (run.versions && !(progress && progress->stop))
        run.versions->thin();
    for (const Walk& walk : walks) {
        result.copied += walk.result().copied;
        result.skipped += walk.result().skipped;
        result.failed += walk.result().failed;
        result.size += walk.result().size;
        for (const CopyFailure& failure : walk.result().failures)
            keep_failure(result.failures, failure);
    }
    return result;
}

}  // namespace tools_files
