#include "tools_files/backup/copy/copy_tree.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "platform/folder.hpp"
#include "platform/local_time.hpp"
#include "platform/staged_copy.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/source_mark.hpp"
#include "tools_files/backup/copy/case_twins.hpp"
#include "tools_files/backup/copy/walk.hpp"
#include "tools_files/backup/versions/versions.hpp"

namespace tools_files {
namespace {

using copying::Place;
using copying::Run;
using copying::Twins;
using copying::Walk;
using platform::Folder;
using platform::FolderReader;
using platform::Listing;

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

// The moment the run begins, before it reads any file.
platform::FileTime run_start()
{
    const auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    const auto sec = std::chrono::floor<std::chrono::seconds>(since_1970);
    return {sec.count(), std::chrono::duration_cast<std::chrono::nanoseconds>(since_1970 - sec).count()};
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
    const CopyFolder copy = copy_folder(src, dst);
    result.target_root = join_path(dst, copy.name, platform::native_path_style);
    result.apart = result.target_root != target_root(src, dst, platform::native_path_style);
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
    Run run{result.target_root, {}, source->identity().device, source->identity(), copy_root_is_source(src, dst),
            time_rules(platform::FileSystemKind::other), run_start(), false, progress};
    std::shared_ptr<const Folder> target;
    bool made = false;
    if (!run.into_source_itself) {
        // Each of the names this source may take holds another source's copy: one mixed
        // copy would replace each other's files on every run.
        if (copy.mark == CopyFolder::Mark::another)
            throw std::system_error(std::make_error_code(std::errc::file_exists), result.target_root);
        const std::string& name = copy.name;
        Destination destination = open_destination(dst, name, *source);
        run.destination = destination.folder->identity();
        run.windows_names = destination.root->keeps_windows_names();
        // A copy folder someone else made first, in a backup area open to all, would
        // hand her the whole backup. On a disk of Windows' rules every folder has the
        // mount's owner and mode: no user can own one there.
        if (!destination.made_root && !run.windows_names && destination.root->open_to_others(*source)) {
            ++result.failed;
            keep_failure(result.failures, {"", FailureKind::open_to_others, {}});
            return result;
        }
        // The copy is the source's from now on; an old one without a mark, the first
        // source's that comes.
        if (copy.mark == CopyFolder::Mark::none)
            mark_copy(src, dst, name);
        target = std::move(destination.root);
        made = destination.made_root;
        const platform::FileSystemKind kind = target->file_system_kind();
        run.times = time_rules(kind);
        run.limits = limits_of(kind, run.windows_names);
        run.versions = std::make_shared<RunVersions>(std::move(destination.folder), name,
                                                     platform::local_time(std::time(nullptr)));
        if (run.windows_names)
            twins = copying::case_twins(*source);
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
        std::vector<platform::StagedCopy*> none;
        platform::make_durable(*top.to, none);
    }
    if (run.versions && !(progress && progress->stop))
        run.versions->thin();
    if (run.versions)
        result.clock_behind = run.versions->clock_behind();
    for (const Walk& walk : walks) {
        result.copied += walk.result().copied;
        result.skipped += walk.result().skipped;
        result.failed += walk.result().failed;
        result.size += walk.result().size;
        result.compared += walk.result().compared;
        for (const CopyFailure& failure : walk.result().failures)
            keep_failure(result.failures, failure);
    }
    return result;
}

}  // namespace tools_files
