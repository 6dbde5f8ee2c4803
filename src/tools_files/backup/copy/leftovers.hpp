#pragma once
// The temporaries that a run cut off left in a folder of the copy.

#include "platform/folder.hpp"

namespace tools_files::copying {

/// Removes from `copy` the temporaries a cut-off run left there: ours whenever `source`,
/// the folder it copies, has no file of that name, so a file of the user named like one
/// is never taken.
void remove_leftovers(const platform::Folder& source, const platform::Folder& copy);

}  // namespace tools_files::copying
