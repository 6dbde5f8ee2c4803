#pragma once
// The permissions a copy gets on Linux: its source's, less the process's file-creation
// mask, as cp gives them.

#include <sys/types.h>

namespace platform {

/// Reads the process's file-creation mask again, as every run begins (when a folder is
/// opened or made by its path), so each run sees the mask of its own time.
void reread_creation_mask();

/// The file-creation mask as last read.
mode_t creation_mask();

/// A file's copy of a source of mode `source`: its permission bits less the mask; the owner
/// may write the copy exactly when the source (the read-only rule), whatever the mask says.
mode_t file_mode_for(mode_t source);

/// A folder's copy of the open folder `source_folder`: its bits less the mask, but its
/// owner always has full access, so later runs can still add to it.
mode_t folder_mode_for(int source_folder);

}  // namespace platform
