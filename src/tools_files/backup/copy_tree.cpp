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

// A folder still to be walked, with its copy's folder, handed from one thread to the other.
struct Subtree {
    Folder from;
    platform::Listing listing;
    Folder to;
    std::vector<std::string> trail;  // the names from the target root down to `to`
};

// One thread's part of a run's walk: folders top down, each folder's files before its
// subfolders, with one open handle per level on each side and no list of the tree beyond
// the current folders. Two of them share the tree through a WorkShare.
class Walk {
public:
    using Share = WorkShare<Walk>;

    Walk(Share& share, platform::FolderIdentity target_root, const std::string& target_path, CopyProgress* progress)
        : share_(share), target_root_(target_root), progress_(progress)
    {
        result_.target_root = target_path;
    }

    void visit(const Folder& from, const platform::Listing& listing, const Folder& to)
    {
        if (share_.stopped() || stop_asked())
            return;
        if (progress_)
            progress_->enter_folder(relative_path());
        const bool two_second_times = to.two_second_times();
        const std::vector<std::string>& names = listing.files;
        std::vector<Lookup> sources(names.size());
        std::vector<Lookup> copies(names.size());
        look_up(from, to, names, sources, copies);
        for (size_t i = 0; i < names.size(); ++i) {
            if (stop_asked())
                return;
            copy_file(from, names[i], to, sources[i], copies[i], two_second_times);
            if (result_.copied + result_.skipped + result_.failed >= told_files_ + FILES_PER_REPORT ||
                result_.size >= reported_[3] + BYTES_PER_REPORT)
                report();
        }
        report();

        for (const std::string& name : listing.folders) {
            if (stop_asked())
                return;
            std::optional<Folder> sub = from.open_sub(name);  // links to folders stop here
            if (!sub)
                continue;
            // With the destination inside the source, the copy being made is never copied again.
            if (sub->identity() == target_root_)
                continue;
            std::optional<platform::Listing> sub_listing = sub->list();
            if (!sub_listing)
                continue;
            trail_.push_back(name);
            auto subtree = std::make_shared<Subtree>(
                Subtree{std::move(*sub), std::move(*sub_listing), create_target(to, name), trail_});
            if (!share_.hand_over([subtree](Walk& other) { other.visit(*subtree); }))
                visit(subtree->from, subtree->listing, subtree->to);
            trail_.pop_back();
        }
    }

    /// What this thread did, to be added to the other's.
    const CopyResult& result() const { return result_; }

private:
    bool stop_asked() const { return progress_ && progress_->stop.load(std::memory_order_relaxed); }

    std::string relative_path() const
    {
        std::string path;
        for (const std::string& part : trail_)
            path += (path.empty() ? "" : "/") + part;
        return path;
    }

    // Adds what this thread did since the last call to the watched counts.
    void report()
    {
        if (!progress_)
            return;
        auto add = [](std::atomic<std::uint64_t>& total, std::uint64_t now, std::uint64_t& told) {
            if (now != told)
                total.fetch_add(now - told, std::memory_order_relaxed);
            told = now;
        };
        add(progress_->copied, result_.copied, reported_[0]);
        add(progress_->skipped, result_.skipped, reported_[1]);
        add(progress_->failed, result_.failed, reported_[2]);
        add(progress_->size, result_.size, reported_[3]);
        told_files_ = result_.copied + result_.skipped + result_.failed;
    }

    void visit(const Subtree& subtree)
    {
        trail_ = subtree.trail;
        visit(subtree.from, subtree.listing, subtree.to);
        trail_.clear();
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

    Folder create_target(const Folder& parent, const std::string& name) const
    {
        try {
            return parent.create_sub(name);
        } catch (const std::system_error& e) {
            std::string path = result_.target_root;
            for (const std::string& part : trail_)
                path = join_path(path, part, platform::native_path_style);
            throw std::system_error(e.code(), path);
        }
    }

    void copy_file(const Folder& from, const std::string& name, const Folder& to,
                   const Lookup& source, const Lookup& copy, bool two_second_times)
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
        if (exists && is_unchanged(source.info, copy.info, two_second_times)) {
            ++result_.skipped;
            return;
        }
        if (exists && copy.info.read_only) {  // a read-only copy keeps its content
            ++result_.failed;
            return;
        }
        std::uint64_t size = 0;
        if (platform::copy_file(from, name, to, name, exists ? temp_name_for(name) : "", size)) {
            ++result_.failed;
            return;
        }
        ++result_.copied;
        result_.size += size;
    }

    Share& share_;
    platform::FolderIdentity target_root_;
    CopyProgress* progress_;
    CopyResult result_;
    std::uint64_t reported_[4] = {};
    std::uint64_t told_files_ = 0;
    std::vector<std::string> trail_;
};

}  // namespace

CopyResult copy_tree(const std::string& src, const std::string& dst, CopyProgress* progress)
{
    CopyResult result;
    result.target_root = target_root(src, dst, platform::native_path_style);
    std::optional<Folder> source = Folder::open(src);
    if (!source)
        return result;
    std::optional<platform::Listing> listing = source->list();
    if (!listing)
        return result;
    Folder target = Folder::create(result.target_root);
    Walk::Share share;
    Walk mine(share, target.identity(), result.target_root, progress);
    Walk other(share, target.identity(), result.target_root, progress);
    share.run([&](Walk& walk) { walk.visit(*source, *listing, target); }, mine, other);
    for (const Walk* walk : {&mine, &other}) {
        result.copied += walk->result().copied;
        result.skipped += walk->result().skipped;
        result.failed += walk->result().failed;
        result.size += walk->result().size;
    }
    return result;
}

}  // namespace tools_files
