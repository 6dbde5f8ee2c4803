#pragma once
// Names of one folder that a disk of Windows' rules takes for the same (they differ only
// in letter case): each but the one that sorts first is copied under a marked name.

#include <map>
#include <string>

#include "platform/folder.hpp"

namespace tools_files::copying {

/// The case twins of a folder, each with the marked name its copy gets (case_twin_name).
using Twins = std::map<std::string, std::string>;

/// The case twins among the entries of `folder`: a read of the whole listing ahead of the
/// walk, keeping 8 bytes a name, and a second read for the names that fold alike, which
/// are few.
Twins case_twins(const platform::Folder& folder);

/// The name of the copy of entry `name`: its own, or its marked one when it is among `twins`.
const std::string& target_name(const Twins& twins, const std::string& name);

}  // namespace tools_files::copying
