#pragma once
// Where a folder of copy_tree's walk lies: the names from the source down to it, each
// level shared by every folder below it, so a deep tree costs one name per level however
// its parts are handed around.

#include <memory>
#include <string>
#include <vector>

namespace tools_files::copying {

/// One level of the way down from the source to a folder being walked.
struct Trail {
    std::string name;                 ///< in the source
    std::string target;               ///< of its copy, another where a name differs only in letter case
    std::shared_ptr<const Trail> up;  ///< none for a folder of the source itself
};

/// The path of the folder at `trail` below `root`; `root` itself for none.
std::string path_of(const std::string& root, const Trail* trail);

/// The path of the folder at `trail` below the source, "" for the source itself.
std::string relative_path(const Trail* trail);

/// The path below the source of entry `name` of the folder at `trail`.
std::string relative_path(const Trail* trail, const std::string& name);

/// The names of the copy's folders from its root down to the folder at `trail`.
std::vector<std::string> copy_path(const Trail* trail);

}  // namespace tools_files::copying
