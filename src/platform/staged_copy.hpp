#pragma once
// A file's new content written beside its place in a folder of the copy, made durable and
// then given its name: the copy never stands half-written under the name of a file, and
// one flush of the disk serves many copies.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/folder.hpp"

namespace platform {

/// A file's new content, whole in the folder of its copy (under a temporary name, or as a
/// file without a name yet), until the disk holds it and it takes its place.
struct StagedCopy {
    std::string temp;        ///< the temporary's name; empty when unnamed, placed or discarded
    std::uint64_t size = 0;  ///< the source's size as it stood before reading
    /// Kept open until placed: on Windows to flush it, on Linux to name a file made
    /// without one (then `temp` is empty), which saves naming it twice.
    std::shared_ptr<void> file;
};

/// The times a copy is given for its source's: what the copy's disk can hold of them.
using TimesOfCopy = std::function<FileTimes(const FileTimes& source)>;

/// Copies the content of `from`/`name` to a new temporary beside `target` in `to` (a
/// name no file had, never a file of the user), with the times `times` gives for the
/// source's (without it, the source's own) and the source's permissions (less the
/// creation mask; the owner may write the copy exactly when the source; on Windows its
/// read-only, hidden and system attributes). Holes of a sparse source stay holes. A source
/// that is a link (never followed: std::errc::too_many_symbolic_link_levels) or not a
/// regular file is refused before anything is read. A source written to while it was read gives
/// CopyError::source_changed, its copy (which may mix old and new content) discarded:
/// such a copy never takes a file's name. With `replace` (a copy is there),
/// std::errc::file_exists tells that nothing was written because `to`/`target` is the
/// very file being read. On any error nothing of the copy stays.
std::error_code stage_copy(const Folder& from, const std::string& name, const Folder& to,
                           const std::string& target, bool replace, StagedCopy& out,
                           const TimesOfCopy& times = {});

/// Gives the staged copy in `to` the present time as its modification time: a file put
/// back by hand is a new change, which the next backup copies.
std::error_code make_current(const Folder& to, StagedCopy& copy);

/// How many staged copies, with the folders they wait in, the process may keep open until
/// they are placed: a share of its handles, so a walk never runs out of them. Asked once
/// as a walk begins.
std::size_t staging_handles();

/// Waits until the disk that holds `folder` has everything written to it so far, the
/// content of `copies` (staged on that disk) included; one call for many copies.
std::error_code make_durable(const Folder& folder, std::vector<StagedCopy*>& copies);

/// Gives the staged copy the name `target` in `to`, only when no file has that name (else
/// std::errc::file_exists, and the temporary stays for `discard`).
std::error_code put_in_place(const Folder& to, StagedCopy& copy, const std::string& target);

/// Moves file `name` of `from` into `into`, a folder on the same disk, under the same
/// name (a read-only one too), never over a file there (std::errc::file_exists).
std::error_code move_aside(const Folder& from, const std::string& name, const Folder& into);

/// Removes a staged copy's temporary; nothing when it was placed.
void discard(const Folder& to, StagedCopy& copy);

}  // namespace platform
