#include "tools_files/backup/copy/walk.hpp"

#include <latch>
#include <optional>

#include "platform/file_errors.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/copy/copy_rules.hpp"
#include "tools_files/backup/copy/leftovers.hpp"

namespace tools_files::copying {
namespace {

using platform::FileInfo;
using platform::Folder;
using platform::FolderIdentity;
using platform::FolderReader;
using platform::Listing;

// Why a file or folder of `name` and `size` cannot be on the copy's disk; nothing when it fits.
std::optional<FailureKind> misfit(const std::string& name, std::uint64_t size, const DiskLimits& limits)
{
    switch (fits_on_disk(name, size, limits)) {
    case Fit::fits:
        break;
    case Fit::too_large:
        return FailureKind::too_large_for_disk;
    case Fit::name_too_long:
        return FailureKind::name_too_long;
    }
    return std::nullopt;
}

// Below this many files a folder's look-ups are quicker than handing half to another thread.
constexpr size_t FILES_WORTH_A_SECOND_THREAD = 16;

}  // namespace

void Walk::visit(Place& place, FolderReader& reader, Listing& batch)
{
    if (share_.stopped() || stop_asked())
        return;
    if (run_.progress)
        run_.progress->enter_folder(relative_path(place.trail.get()));
    if (place.to && !place.made)
        remove_leftovers(place.from, *place.to);
    std::vector<std::string> folders;
    // With the destination inside the source, the files kept beside the copy are its, not the source's.
    const bool holds_the_copy =
        place.to && place.device == run_.destination.device && place.from.identity() == run_.destination;
    do {
        if (holds_the_copy)
            std::erase_if(batch.files, [](const std::string& name) { return kept_beside_copy(name); });
        handle_files(place, batch.files);
        for (std::string& name : batch.folders)
            folders.push_back(std::move(name));
    } while (!share_.stopped() && !stop_asked() && reader.next(batch));
    if (reader.failed())  // the rest of this folder is left for the next run
        tally_.fail(place.trail.get(), "", FailureKind::system_error, std::make_error_code(std::errc::io_error));
    report();
    batch = {};  // only the subfolders' names are kept while they are walked
    for (const std::string& name : folders)
        descend(place, name);
}

void Walk::flush(std::span<Walk> walks)
{
    std::vector<WaitingCopies*> waiting;
    for (Walk& walk : walks)
        waiting.push_back(&walk.waiting_);
    const std::error_code held = WaitingCopies::make_durable(waiting);
    for (Walk& walk : walks)
        walk.put_waiting_in_place(held);
}

bool Walk::stop_asked() const
{
    return run_.progress && run_.progress->stop.load(std::memory_order_relaxed);
}

void Walk::put_waiting_in_place(const std::error_code& held)
{
    if (waiting_.empty())
        return;
    waiting_.put_in_place(held, run_.versions.get(), tally_);
    report();
}

void Walk::descend(const Place& parent, const std::string& name)
{
    if (share_.stopped() || stop_asked())
        return;
    std::error_code error;
    std::optional<Folder> sub = parent.from.open_sub(name, &error);
    if (!sub) {  // a link to a folder stops here, named; a folder that cannot be opened fails
        if (error == std::errc::too_many_symbolic_link_levels)
            tally_.fail(parent.trail.get(), name, FailureKind::link_not_copied);
        else if (error != std::errc::no_such_file_or_directory)
            tally_.fail(parent.trail.get(), name, FailureKind::system_error, error);
        return;
    }
    const FolderIdentity id = sub->identity();
    if (!may_enter(id, parent.device, *sub))
        return;
    const std::string& target = target_name(parent.twins, name);
    std::optional<FailureKind> refused;
    if (parent.to && run_.windows_names && !name_allowed_on_windows_disk(name))
        refused = FailureKind::name_not_allowed;
    else if (parent.to)
        refused = misfit(target, 0, run_.limits);
    if (refused)
        tally_.name_failure(parent.trail.get(), name, *refused);
    const bool allowed = !refused;
    Twins twins = parent.to && allowed && run_.windows_names ? case_twins(*sub) : Twins{};
    FolderReader reader(*sub);
    auto subtree = std::make_shared<Subtree>(
        Subtree{{std::move(*sub), nullptr, nullptr, id.device, std::move(twins)}, std::move(reader), {}});
    if (!subtree->reader.next(subtree->first) && subtree->reader.failed()) {
        tally_.fail(parent.trail.get(), name, FailureKind::system_error, std::make_error_code(std::errc::io_error));
        return;
    }
    subtree->place.trail = std::make_shared<const Trail>(Trail{name, target, parent.trail});
    if (parent.to && allowed)
        subtree->place.to = create_target(*parent.to, target, subtree->place);
    if (!share_.hand_over([subtree](Walk& other) { other.visit(*subtree); }))
        visit(*subtree);
}

bool Walk::may_enter(const FolderIdentity& id, std::uint64_t parent_device, const Folder& sub) const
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

// The copy's folder, or none when something other than a folder stands in its way or
// when another user could read or replace what it holds: then this folder's files count
// as failed. Only a destination that cannot be written at all ends the run.
std::shared_ptr<const Folder> Walk::create_target(const Folder& parent, const std::string& name, Place& place)
{
    try {
        auto target = std::make_shared<const Folder>(parent.create_sub(name, place.from, &place.made));
        if (place.made || run_.windows_names || !target->open_to_others(place.from))
            return target;
        tally_.name_failure(place.trail->up.get(), place.trail->name, FailureKind::open_to_others);
        return nullptr;
    } catch (const std::system_error& e) {
        if (platform::ends_the_copy(e.code()))
            throw std::system_error(e.code(), path_of(run_.target_path, place.trail.get()));
        tally_.name_failure(place.trail->up.get(), place.trail->name, FailureKind::in_the_way, e.code());
        return nullptr;
    }
}

void Walk::handle_files(const Place& place, const std::vector<std::string>& names)
{
    if (run_.into_source_itself) {
        tally_.skip(names.size());  // each file is its own copy
        return;
    }
    if (!place.to) {  // the folder has no copy: its failure is named once, its files counted
        tally_.fail_unnamed(names.size());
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
        if (waiting_.full(run_.staging_handles / run_.walks))
            flush();
        if (tally_.report_due(waiting_.files(), waiting_.bytes()))
            report();
    }
}

// Sources and copies as they are, links not followed: one system call per file on each side,
// nearly all of an unchanged run's time, so another thread takes the copies' side
// when it has nothing else to do.
void Walk::look_up(const Place& place, const std::vector<std::string>& names, std::vector<Lookup>& sources,
                   std::vector<Lookup>& copies)
{
    auto look_up_copies = [&] {
        if (place.made) {  // a first copy's files: nothing to look up on its side
            for (Lookup& copy : copies)
                copy.error = std::make_error_code(std::errc::no_such_file_or_directory);
            return;
        }
        for (size_t i = 0; i < names.size(); ++i)
            copies[i].error = place.to->info(target_name(place.twins, names[i]), false, copies[i].info);
    };
    std::latch copies_done(1);
    const bool shared = !place.made && names.size() >= FILES_WORTH_A_SECOND_THREAD &&
                        share_.hand_over([&](Walk&) {
                            look_up_copies();
                            copies_done.count_down();
                        });
    for (size_t i = 0; i < names.size(); ++i)
        sources[i].error = place.from.info(names[i], false, sources[i].info);
    if (shared)
        copies_done.wait();  // the look-ups throw nothing, so this always comes
    else
        look_up_copies();
}

void Walk::copy_file(const Place& place, const std::string& name, const Lookup& source, const Lookup& copy)
{
    if (source.error == std::errc::no_such_file_or_directory) {
        tally_.fail(place.trail.get(), name, FailureKind::vanished);
        return;
    }
    if (!source.error && source.info.link) {
        copy_linked(place, name, copy);
        return;
    }
    copy_from(place, name, {place.from, name}, source, copy);
}

// A link is copied as the file it names only where platform::Folder::linked_file lets
// it be read, and never through a second link.
void Walk::copy_linked(const Place& place, const std::string& name, const Lookup& copy)
{
    std::error_code error;
    std::optional<platform::LinkedFile> linked = place.from.linked_file(name, run_.source_root, error);
    Lookup source;
    if (linked)
        source.error = linked->folder.info(linked->name, false, source.info);
    else
        source.error = error;
    if (source.error == std::errc::too_many_symbolic_link_levels || (!source.error && source.info.link))
        tally_.fail(place.trail.get(), name, FailureKind::link_not_copied);
    else if (source.error == std::errc::no_such_file_or_directory || source.error == std::errc::not_a_directory)
        tally_.fail(place.trail.get(), name, FailureKind::not_a_file);  // a link to nowhere
    else if (!linked)
        tally_.fail(place.trail.get(), name, FailureKind::system_error, source.error);
    else
        copy_from(place, name, {linked->folder, linked->name}, source, copy);
}

void Walk::copy_from(const Place& place, const std::string& name, const Content& content, const Lookup& source,
                     const Lookup& copy)
{
    const Trail* trail = place.trail.get();
    if (source.error) {
        tally_.fail(trail, name, FailureKind::system_error, source.error);
        return;
    }
    if (!source.info.regular) {
        tally_.fail(trail, name, FailureKind::not_a_file);  // a FIFO, socket or device
        return;
    }
    if (run_.windows_names && !name_allowed_on_windows_disk(name)) {
        tally_.fail(trail, name, FailureKind::name_not_allowed);
        return;
    }
    // Before a byte is written: a file the disk can never hold would fill it up to its
    // limit at every run, and a name too long would fail only once the content is written.
    if (const auto refused = misfit(target_name(place.twins, name), source.info.size, run_.limits)) {
        tally_.fail(trail, name, *refused);
        return;
    }
    const bool exists = !copy.error;
    if (!exists && copy.error != std::errc::no_such_file_or_directory) {
        tally_.fail(trail, name, FailureKind::system_error, copy.error);
        return;
    }
    if (exists && !copy.info.regular) {  // a folder or a link in the copy is never replaced
        tally_.fail(trail, name, FailureKind::in_the_way);
        return;
    }
    if (exists) {
        const CopyState state = state_of_copy(source.info, copy.info, run_.times);
        if (state == CopyState::unchanged || (state == CopyState::unsettled && settled(place, name, content, source, copy))) {
            tally_.skip();
            return;
        }
    }
    WaitingCopy file;
    file.target = target_name(place.twins, name);
    const std::error_code ec = platform::stage_copy(
        content.folder, content.name, *place.to, file.target, exists, file.staged,
        [&](const platform::FileTimes& times) { return times_of_copy(times, run_.times, run_.started); });
    if (ec == std::errc::file_exists) {
        tally_.skip();  // the copy is the source itself
        return;
    }
    if (ec == std::errc::too_many_symbolic_link_levels) {  // a link since it was looked at
        tally_.fail(trail, name, FailureKind::link_not_copied);
        return;
    }
    if (ec == platform::CopyError::source_changed) {  // a previous copy stays as it was
        tally_.fail(trail, name, FailureKind::changed_while_copied);
        return;
    }
    if (ec) {
        tally_.fail(trail, name, ec == std::errc::no_such_file_or_directory ? FailureKind::vanished
                                                                             : FailureKind::system_error, ec);
        return;
    }
    file.to = place.to;
    file.trail = place.trail;
    file.name = name;
    file.replace = exists;
    waiting_.add(std::move(file));
}

// An unsettled copy is compared with its source by content: one that holds the source's
// bytes counts as unchanged, and takes the source's time unless that is still so near
// this run's start that a later change might not show in it. A copy that differs, or
// that cannot be compared, is made again, as a changed file.
bool Walk::settled(const Place& place, const std::string& name, const Content& content, const Lookup& source,
                   const Lookup& copy)
{
    tally_.compared();
    const std::string& target = target_name(place.twins, name);
    bool same = false;
    if (platform::same_content(content.folder, content.name, *place.to, target, same) || !same)
        return false;
    // A copy that keeps its mark, a time that could not be set included, is compared
    // again by the next run: nothing is lost.
    if (!stays_unsettled(source.info.modified, run_.times, run_.started))
        place.to->set_times(target, {copy.info.accessed, kept_time(source.info.modified, run_.times)});
    return true;
}

}  // namespace tools_files::copying
