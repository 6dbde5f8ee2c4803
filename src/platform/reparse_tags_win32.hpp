#pragma once
// Which reparse points are links: a folder or file with a reparse point is most often not
// one (OneDrive's Files On-Demand gives every folder and file it keeps a cloud tag).

#include <windows.h>

#include <string>

namespace platform {

/// True when a reparse point with `tag` sends to another place, a symbolic link or a
/// junction, which a copy never follows; false for every other kind (cloud placeholders,
/// deduplicated files, container and app-alias entries), which holds its own content.
/// Tag 0, which no reparse point may carry, says the tag could not be told (Wine's links
/// of the build machine): taken for a link, never followed.
bool is_link_tag(DWORD tag);

/// True when the entry at `path` is a reparse point of a link's kind, as its folder's
/// listing tells.
bool is_link(const std::wstring& path);

}  // namespace platform
