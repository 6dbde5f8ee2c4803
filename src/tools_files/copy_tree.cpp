#include "tools_files/copy_tree.hpp"

#include <optional>
#include <vector>

#include "platform/folder.hpp"
#include "tools_files/backup_paths.hpp"
#include "tools_files/copy_rules.hpp"

namespace tools_files {
namespace {

using platform::FileInfo;
using platform::Folder;

// One run's walk: folders top down, each folder's files before its subfolders, with one
// open handle per level on each side and no list of the tree beyond the current folders.
class Walk {
public:
    Walk(CopyResult& result, platform::FolderIdentity target_root)
        : result_(result), target_root_(target_root)
    {
    }

    void visit(const Folder& from, const platform::Listing& listing, const Folder& to)
    {
        const bool two_second_times = to.two_second_times();
        for (const std::string& name : listing.files)
            copy_file(from, name, to, two_second_times);
        for (const std::string& name : listing.folders) {
            std::optional<Folder> sub = from.open_sub(name);  // links to folders stop here
            if (!sub)
                continue;
            // With the destination inside the source, the copy being made is never copied again.
            if (sub->identity() == target_root_)
                continue;
            std::optional<platform::Listing> sub_listing = sub->list();
            if (!sub_listing)
                continue;
            trail_.push_back(&name);
            visit(*sub, *sub_listing, create_target(to, name));
            trail_.pop_back();
        }
    }

private:
    Folder create_target(const Folder& parent, const std::string& name) const
    {
        try {
            return parent.create_sub(name);
        } catch (const std::system_error& e) {
            std::string path = result_.target_root;
            for (const std::string* part : trail_)
                path = join_path(path, *part, platform::native_path_style);
            throw std::system_error(e.code(), path);
        }
    }

    void copy_file(const Folder& from, const std::string& name, const Folder& to,
                   bool two_second_times)
    {
        FileInfo source;
        if (from.info(name, true, source) || !source.regular) {
            ++result_.failed;  // gone, a link to nowhere, or a FIFO, socket or device
            return;
        }
        FileInfo copy;
        const std::error_code lookup = to.info(name, false, copy);
        const bool exists = !lookup;
        if (lookup && lookup != std::errc::no_such_file_or_directory) {
            ++result_.failed;
            return;
        }
        if (exists && is_unchanged(source, copy, two_second_times)) {
            ++result_.skipped;
            return;
        }
        if (exists && copy.read_only) {  // a read-only copy keeps its content
            ++result_.failed;
            return;
        }
        std::uint64_t size = 0;
        if (platform::copy_file(from, name, to, name, exists ? temp_name_for(name) : "", size)) {
            ++result_.failed;
            return;
        }
        ++result_.copied;
        result_.size += size;
    }

    CopyResult& result_;
    platform::FolderIdentity target_root_;
    std::vector<const std::string*> trail_;
};

}  // namespace

CopyResult copy_tree(const std::string& src, const std::string& dst)
{
    CopyResult result;
    result.target_root = target_root(src, dst, platform::native_path_style);
    std::optional<Folder> source = Folder::open(src);
    if (!source)
        return result;
    std::optional<platform::Listing> listing = source->list();
    if (!listing)
        return result;
    Folder target = Folder::create(result.target_root);
    Walk walk(result, target.identity());
    walk.visit(*source, *listing, target);
    return result;
}

}  // namespace tools_files
