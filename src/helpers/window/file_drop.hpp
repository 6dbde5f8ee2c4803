#pragma once
// Files dropped on a page from the file manager (the system hands them over on Windows,
// tkdnd elsewhere), taken as the file row's chooser takes them.

#include <string>

#include "helpers/window/form.hpp"
#include "tk/widget.hpp"

namespace helpers {

/// Lets files be dropped on `area` and every widget in it where Tk's drag and drop
/// package loads; without it the page simply takes no drops. Dropped files that are all
/// regular files named "*`extension`" (any case) fill `row`; anything else is refused in
/// an error box that names it and says only `kind` files are taken. Gives whether drops
/// are taken.
bool accept_dropped_files(tk::Widget& area, FilesRow& row, const std::string& extension, const std::string& kind);

/// `path` as the file manager meant it: tkdnd on X11 reads each %XX of a file URI as one
/// character, so a UTF-8 name arrives as Latin-1 characters; those are read back as UTF-8
/// unless the path names a file as it came (as tkdnd gives it on Windows).
std::string dropped_path(const std::string& path);

}  // namespace helpers
