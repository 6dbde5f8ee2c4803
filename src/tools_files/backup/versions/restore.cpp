#include "tools_files/backup/versions/restore.hpp"

#include <algorithm>
#include <memory>
#include <set>

#include "platform/staged_copy.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/copy/copy_rules.hpp"
#include "tools_files/backup/source_mark.hpp"

namespace tools_files {
namespace {

using platform::FileInfo;
using platform::Folder;
using platform::Listing;

std::optional<Folder> open_below(std::optional<Folder> folder, const BackupPath& path)
{
    for (const std::string& name : path) {
        if (!folder)
            break;
        folder = folder->open_sub(name);
    }
    return folder;
}

// The source's folder at `path`, made where the source no longer has it.
Folder make_below(Folder folder, const BackupPath& path)
{
    for (const std::string& name : path)
        folder = folder.create_sub(name, folder);
    return folder;
}

void add_entries(const std::optional<Folder>& folder, std::set<std::string>& folders, std::set<std::string>& files)
{
    if (!folder)
        return;
    Listing batch;
    for (platform::FolderReader reader(*folder); reader.next(batch);) {
        folders.insert(batch.folders.begin(), batch.folders.end());
        files.insert(batch.files.begin(), batch.files.end());
    }
}

// How the copy that copy_whole makes takes its name.
struct Placing {
    bool current = false;  // with the present time as its modification time, not the source's
    bool replace = false;  // in place of the file of that name, which goes only once the copy is durable
};

// Copies file `name` of `from` to `to` under the same name: staged, made durable, then
// named, so the file of that name is never half-written. Without `replace`, only where no
// file has that name.
std::error_code copy_whole(const Folder& from, const Folder& to, const std::string& name, Placing placing = {})
{
    platform::StagedCopy staged;
    std::vector<platform::StagedCopy*> copies{&staged};
    std::error_code ec = platform::stage_copy(from, name, to, name, false, staged);
    if (!ec && placing.current)
        ec = platform::make_current(to, staged);
    if (!ec)
        ec = platform::make_durable(to, copies);
    if (!ec && placing.replace)
        ec = to.remove_file(name);
    if (!ec)
        ec = platform::put_in_place(to, staged, name);
    if (ec)
        platform::discard(to, staged);
    return ec;
}

}  // namespace

BackupView::BackupView(std::string src, std::string dst)
    : src_(std::move(src)), dst_(std::move(dst)), copy_name_(copy_folder(src_, dst_).name)
{
}

std::optional<Folder> BackupView::in_destination(BackupPath top, const BackupPath& folder) const
{
    top.insert(top.end(), folder.begin(), folder.end());
    return open_below(Folder::open(dst_), top);
}

std::optional<Folder> BackupView::versions_root() const
{
    return in_destination({versions_name(copy_name_)}, {});
}

std::vector<std::string> BackupView::runs() const
{
    std::vector<std::string> names;
    Listing batch;
    if (std::optional<Folder> root = versions_root())
        for (platform::FolderReader reader(*root); reader.next(batch);)
            for (std::string& name : batch.folders)
                names.push_back(std::move(name));
    names = in_run_order(std::move(names));
    std::reverse(names.begin(), names.end());
    return names;
}

BackupListing BackupView::list(const BackupPath& folder) const
{
    std::set<std::string> folders, files;
    add_entries(in_destination({copy_name_}, folder), folders, files);
    const std::optional<Folder> root = versions_root();
    for (const std::string& run : runs())
        if (root)
            add_entries(open_below(root->open_sub(run), folder), folders, files);
    return {{folders.begin(), folders.end()}, {files.begin(), files.end()}};
}

std::vector<FileVersion> BackupView::versions(const BackupPath& folder, const std::string& name) const
{
    std::vector<FileVersion> found;
    const auto add = [&](const std::optional<Folder>& in, const std::string& run) {
        FileInfo info;
        if (in && !in->info(name, false, info) && info.regular)
            found.push_back({run, info.size, info.modified});
    };
    add(in_destination({copy_name_}, folder), "");
    if (const std::optional<Folder> root = versions_root())
        for (const std::string& run : runs())
            add(open_below(root->open_sub(run), folder), run);
    return found;
}

std::vector<std::string> BackupView::deleted_files(const BackupPath& folder) const
{
    std::set<std::string> folders, files;
    add_entries(in_destination({copy_name_}, folder), folders, files);
    const std::optional<Folder> source = open_below(Folder::open(src_), folder);
    std::vector<std::string> gone;
    for (const std::string& name : files) {
        FileInfo info;
        if (!source || source->info(name, false, info) == std::errc::no_such_file_or_directory)
            gone.push_back(name);
    }
    return gone;
}

std::uint64_t BackupView::versions_size() const
{
    const std::optional<Folder> destination = Folder::open(dst_);
    return destination ? tools_files::versions_size(*destination, copy_name_) : 0;
}

std::uint64_t BackupView::remove_oldest_versions() const
{
    const std::optional<Folder> destination = Folder::open(dst_);
    return destination ? tools_files::remove_oldest_versions(*destination, copy_name_) : 0;
}

RunVersions BackupView::restore_versions(const std::tm& now) const
{
    std::optional<Folder> destination = Folder::open(dst_);
    if (!destination)
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), dst_);
    return RunVersions(std::make_shared<const Folder>(std::move(*destination)), copy_name_, now);
}

RestoreOutcome BackupView::restore(const BackupPath& folder, const std::string& name, const std::string& run,
                                   RunVersions& kept) const
{
    const std::optional<Folder> from =
        in_destination(run.empty() ? BackupPath{copy_name_} : BackupPath{versions_name(copy_name_), run}, folder);
    FileInfo version;
    if (!from)
        return {Restored::failed, std::make_error_code(std::errc::no_such_file_or_directory)};
    if (std::error_code ec = from->info(name, false, version))
        return {Restored::failed, ec};
    // A link or something else swapped in on the backup disk since it was listed is never
    // read through (the copy below opens the version without following links), and the
    // file it would replace is not kept aside for nothing.
    if (version.link || !version.regular)
        return {Restored::failed, std::make_error_code(std::errc::too_many_symbolic_link_levels)};
    try {
        std::optional<Folder> root = Folder::open(src_);
        if (!root)
            return {Restored::failed, std::make_error_code(std::errc::no_such_file_or_directory)};
        const Folder to = make_below(std::move(*root), folder);
        FileInfo there;
        const std::error_code missing = to.info(name, false, there);
        if (!missing && !there.regular)
            return {Restored::failed, std::make_error_code(std::errc::is_a_directory)};
        const TimeRules exact = time_rules(platform::FileSystemKind::other);
        if (!missing && state_of_copy(version, there, exact) == CopyState::unchanged &&
            state_of_copy(there, version, exact) == CopyState::unchanged)
            return {Restored::already_there, {}};
        if (!missing) {  // kept first, so this restore can be undone
            std::error_code ec;
            const std::shared_ptr<const Folder> aside = kept.folder_for(folder, ec);
            if (ec || (ec = copy_whole(to, *aside, name)))
                return {Restored::failed, ec};
        }
        // The version is whole on the source's disk before the file it replaces goes.
        if (std::error_code ec = copy_whole(*from, to, name, {.current = true, .replace = !missing}))
            return {Restored::failed, ec};
        return {Restored::done, {}};
    } catch (const std::system_error& e) {
        return {Restored::failed, e.code()};
    }
}

}  // namespace tools_files
