/*
 * Turns a chain of trail levels, linked from the deepest folder upwards, into paths and name lists
 * that read from the top down. Paths use the source's names, while the list for the copy uses its
 * target names.
 */
#include "tools_files/backup/copy/trail.hpp"

#include "platform/path_style.hpp"
#include "tools_files/backup/backup_paths.hpp"

namespace tools_files::copying {

std::string path_of(const std::string& root, const Trail* trail)
{
    if (!trail)
        return root;
    // The recursion reaches the topmost level first, so names are appended to root in order.
    return join_path(path_of(root, trail->up.get()), trail->name, platform::native_path_style);
}

std::string relative_path(const Trail* trail)
{
    // Pointers suffice, as the caller's trail keeps its upper levels alive.
    std::vector<const std::string*> names;
    for (; trail; trail = trail->up.get())
        names.push_back(&trail->name);
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path = path.empty() ? **name : join_path(path, **name, platform::native_path_style);
    return path;
}

std::string relative_path(const Trail* trail, const std::string& name)
{
    const std::string folder = relative_path(trail);
    return folder.empty() ? name : join_path(folder, name, platform::native_path_style);
}

std::vector<std::string> copy_path(const Trail* trail)
{
    std::vector<std::string> names;
    for (; trail; trail = trail->up.get())
        names.push_back(trail->target);
    return {names.rbegin(), names.rend()};
}

}  // namespace tools_files::copying
