#pragma once
// The files a PDF tool is started with: what a file manager's "Open with" passes, one
// argument per chosen file.

#include <string>
#include <vector>

#include "helpers/window/form.hpp"
#include "tk/classic.hpp"

namespace tools_files {

/// Puts every one of `paths` that names a file into `row`, and says in `out` which of
/// them does not, so no argument is left out without a word.
void open_given_files(helpers::FilesRow& row, tk::Text& out, const std::vector<std::string>& paths);

}  // namespace tools_files
