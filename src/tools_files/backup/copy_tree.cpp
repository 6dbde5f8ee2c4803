#include "tools_files/backup/copy_tree.hpp"

#include <latch>
#include <memory>
#include <optional>
#include <vector>

#include "platform/folder.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/copy_rules.hpp"
#include "tools_files/backup/work_share.hpp"

namespace tools_files {
namespace {

using platform::FileInfo;
using platform::Folder;
using platform::FolderIdentity;
using platform::FolderReader;
using platform::Listing;

// Below this many files a folder's look-ups are quicker than handing half to the other thread.
constexpr size_t FILES_WORTH_A_SECOND_THREAD = 16;
// The watched counts are shared by both threads: they hear of small files in batches, of
// large ones at once, which is still many times a second for the window.
constexpr std::uint64_t FILES_PER_REPORT = 32;
constexpr std::uint64_t BYTES_PER_REPORT = 1 << 20;

struct Lookup {
    std::error_code error;
    FileInfo info;
};

// The names from the target root down to a folder, shared by every folder below it, so
// a deep tree costs one name per level however its parts are handed around.
struct Trail {
    std::string name;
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

// A folder of the source being walked, and the folder of the copy that receives its files.
struct Place {
    Folder from;
    std::optional<Folder> to;  // none: something stands where its copy belongs
    std::shared_ptr<const Trail> trail;
    std::uint64_t device = 0;
};

// A folder still to be walked, with the first part of its listing, handed from one thread to the other.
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
    CopyProgress* progress = nullptr;  // the window's view of the run, and its brake
};

// One thread's part of a run's walk: folders top down, each folder's files before its
// subfolders, with one open handle per level on each side and no list of the tree beyond
// a part of the current folder's listing and the names of its subfolders. Two of them
// share the tree through a WorkShare.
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
        std::vector<std::string> folders;
        do {
            handle_files(place, batch.files);
            for (std::string& name : batch.folders)
                folders.push_back(std::move(name));
        } while (!share_.stopped() && !stop_asked() && reader.next(batch));
        report();
        batch = {};  // only the subfolders' names are kept while they are walked
        // A listing that breaks off midway leaves the rest of this folder for the next run.
        for (const std::string& name : folders)
            descend(place, name);
    }

    /// What this thread did, to be added to the other's.
    const CopyResult& result() const { return result_; }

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
        add(run_.progress->copied, result_.copied, reported_[0]);
        add(run_.progress->skipped, result_.skipped, reported_[1]);
        add(run_.progress->failed, result_.failed, reported_[2]);
        add(run_.progress->size, result_.size, reported_[3]);
        told_files_ = result_.copied + result_.skipped + result_.failed;
    }

    void descend(const Place& parent, const std::string& name)
    {
        if (share_.stopped() || stop_asked())
            return;
        std::optional<Folder> sub = parent.from.open_sub(name);  // links to folders stop here
        if (!sub)
            return;
        const FolderIdentity id = sub->identity();
        if (!may_enter(id, parent.device, *sub))
            return;
        FolderReader reader(*sub);
        auto subtree = std::make_shared<Subtree>(
            Subtree{{std::move(*sub), std::nullopt, nullptr, id.device}, std::move(reader), {}});
        if (!subtree->reader.next(subtree->first) && subtree->reader.failed())
            return;  // a folder that cannot be listed is passed over
        subtree->place.trail = std::make_shared<const Trail>(Trail{name, parent.trail});
        if (parent.to)
            subtree->place.to = create_target(*parent.to, name, subtree->place);
        if (!share_.hand_over([subtree](Walk& other) { other.visit(*subtree); }))
            visit(*subtree);
    }

    void visit(Subtree& subtree) { visit(subtree.place, subtree.reader, subtree.first); }

    bool may_enter(const FolderIdentity& id, std::uint64_t parent_device, const Folder& sub) const
    {
        // With the destination inside the source, the copy being made is never copied again.
        if (id == run_.target_root)
            return false;
        if (id.device == parent_device)
            return true;
        // Another file system begins here: never one of the system's own (/proc, /sys),
        // nor the destination's disk when the source lies on another one.
        if (id.device == run_.target_root.device && run_.source_device != run_.target_root.device)
            return false;
        return !sub.on_pseudo_file_system();
    }

    // The copy's folder, or none when something other than a folder stands in its way:
    // then this folder's files count as failed. Only a destination that cannot be
    // written at all ends the run.
    std::optional<Folder> create_target(const Folder& parent, const std::string& name, const Place& place) const
    {
        if (run_.into_source_itself)
            return std::nullopt;
        try {
            return parent.create_sub(name, place.from);
        } catch (const std::system_error& e) {
            if (platform::ends_the_copy(e.code()))
                throw std::system_error(e.code(), path_of(result_.target_root, place.trail.get()));
            return std::nullopt;
        }
    }

    void handle_files(const Place& place, const std::vector<std::string>& names)
    {
        if (run_.into_source_itself) {
            result_.skipped += names.size();  // each file is its own copy
            return;
        }
        if (!place.to) {
            result_.failed += names.size();
            return;
        }
        std::vector<Lookup> sources(names.size());
        std::vector<Lookup> copies(names.size());
        look_up(place.from, *place.to, names, sources, copies);
        for (size_t i = 0; i < names.size(); ++i) {
            if (stop_asked())
                return;
            copy_file(place.from, names[i], *place.to, sources[i], copies[i]);
            if (result_.copied + result_.skipped + result_.failed >= told_files_ + FILES_PER_REPORT ||
                result_.size >= reported_[3] + BYTES_PER_REPORT)
                report();
        }
    }

    // Sources through links, copies as they are: one system call per file on each side,
    // nearly all of an unchanged run's time, so the other thread takes the copies' side
    // when it has nothing else to do.
    void look_up(const Folder& from, const Folder& to, const std::vector<std::string>& names,
                 std::vector<Lookup>& sources, std::vector<Lookup>& copies)
    {
        auto look_up_copies = [&] {
            for (size_t i = 0; i < names.size(); ++i)
                copies[i].error = to.info(names[i], false, copies[i].info);
        };
        std::latch copies_done(1);
        const bool shared = names.size() >= FILES_WORTH_A_SECOND_THREAD &&
                            share_.hand_over([&](Walk&) {
                                look_up_copies();
                                copies_done.count_down();
                            });
        for (size_t i = 0; i < names.size(); ++i)
            sources[i].error = from.info(names[i], true, sources[i].info);
        if (shared)
            copies_done.wait();  // the look-ups throw nothing, so this always comes
        else
            look_up_copies();
    }

    void copy_file(const Folder& from, const std::string& name, const Folder& to,
                   const Lookup& source, const Lookup& copy)
    {
        if (source.error || !source.info.regular) {
            ++result_.failed;  // gone, a link to nowhere, or a FIFO, socket or device
            return;
        }
        const bool exists = !copy.error;
        if (!exists && copy.error != std::errc::no_such_file_or_directory) {
            ++result_.failed;
            return;
        }
        if (exists && !copy.info.regular) {  // a folder or a link in the copy is never replaced
            ++result_.failed;
            return;
        }
        if (exists && is_unchanged(source.info, copy.info, run_.two_second_times)) {
            ++result_.skipped;
            return;
        }
        if (exists && copy.info.read_only) {  // a read-only copy keeps its content
            ++result_.failed;
            return;
        }
        std::uint64_t size = 0;
        const std::error_code ec = platform::copy_file(from, name, to, name, exists, size);
        if (ec == std::errc::file_exists) {
            ++result_.skipped;  // the copy is the source itself, or another run has just made it
            return;
        }
        if (ec) {
            ++result_.failed;
            return;
        }
        ++result_.copied;
        result_.size += size;
    }

    Share& share_;
    const Run& run_;
    CopyResult result_;
    std::uint64_t reported_[4] = {};  // the counts of result_ already added to the watched ones
    std::uint64_t told_files_ = 0;
};

}  // namespace

bool copy_root_is_source(const std::string& src, const std::string& dst)
{
    std::optional<Folder> source = Folder::open(src);
    std::optional<Folder> root = Folder::open(target_root(src, dst, platform::native_path_style));
    return source && root && source->identity() == root->identity();
}

CopyResult copy_tree(const std::string& src, const std::string& dst, CopyProgress* progress)
{
    CopyResult result;
    result.target_root = target_root(src, dst, platform::native_path_style);
    std::optional<Folder> source = Folder::open(src);
    if (!source)
        return result;
    FolderReader reader(*source);
    Listing first;
    if (!reader.next(first) && reader.failed())
        return result;
    Run run{result.target_root, {}, source->identity().device, false, false, progress};
    std::optional<Folder> target;
    if (std::optional<Folder> existing = Folder::open(result.target_root);
        existing && existing->identity() == source->identity())
        run.into_source_itself = true;
    else
        target = Folder::create(result.target_root, *source);
    run.target_root = target ? target->identity() : source->identity();
    run.two_second_times = target && target->two_second_times();
    Place top{std::move(*source), std::move(target), nullptr, run.source_device};
    Walk::Share share;
    Walk mine(share, run);
    Walk other(share, run);
    share.run([&](Walk& walk) { walk.visit(top, reader, first); }, mine, other);
    for (const Walk* walk : {&mine, &other}) {
        result.copied += walk->result().copied;
        result.skipped += walk->result().skipped;
        result.failed += walk->result().failed;
        result.size += walk->result().size;
    }
    return result;
}

}  // namespace tools_files
