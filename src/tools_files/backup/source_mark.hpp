#pragma once
// Which source a copy belongs to: the copy's source mark, a small file beside the copy on
// the backup disk (never inside it), that holds the source folder's whole path as UTF-8
// text and a line break. Two sources of one name copied to one disk thus get a copy folder
// each, never one mixed copy.

#include <string>

namespace tools_files {

/// The folder of the copy of one source in a destination, and whose mark it has.
struct CopyFolder {
    enum class Mark {
        ours,     ///< its mark names the source
        none,     ///< no mark: no copy yet, or a copy made before copies were marked
        another,  ///< every name the source may take belongs to other sources
    };
    std::string name;
    Mark mark = Mark::none;
};

/// The copy folder of `src` in `dst`: the first of backup_name(src), "NAME (من PARENT)"
/// (PARENT the last name of the folder that holds `src`, where every disk can hold the
/// name) and "NAME (من 1a2b3c4d)" (the hash of the source's whole path) whose mark names
/// `src` or that has no mark, which `src` then takes; the last one when each is another's.
/// A mark that is there but cannot be read counts as another's. On Windows paths compare
/// without regard to case, as Windows does.
CopyFolder copy_folder(const std::string& src, const std::string& dst);

/// Writes `src`'s mark beside the copy `name` in `dst`, in place of any mark there.
/// Throws std::system_error with the mark's path.
void mark_copy(const std::string& src, const std::string& dst, const std::string& name);

}  // namespace tools_files
