#pragma once
// The PDF tools' button action over the chosen files: each file in turn off the UI thread,
// a password asked for when a file needs one, one result for one file, a line each for several.

#include <functional>
#include <string>
#include <vector>

#include "tk/classic.hpp"
#include "tk/themed.hpp"

namespace tools_files {

/// How the work on one file ended.
struct FileOutcome {
    std::string text;              ///< what the result box says for it
    std::string written;           ///< the new file or folder to show, "" when nothing was written
    bool page_list_error = false;  ///< a typed page list the file does not fit
};

/// The work on one file, given its path and the password to open it with ("" at first).
/// Runs on the worker thread; throws PasswordNeeded when the password does not open it.
using FileWork = std::function<FileOutcome(const std::string& path, const std::string& password)>;

/// Runs `work` on each of `files` in turn, off the UI thread, with `button` disabled and
/// `busy` in `box` until the last one ends; a failure ends only its own file. A file that
/// the empty password does not open is tried with the password last typed in this run,
/// then the user is asked until the password opens it or the box is cancelled. One file
/// shows its outcome as it is (a page-list error in an error box, the box as it was);
/// several show a line each, the file's name first. The last file written is shown in
/// its folder.
void run_files(tk::Text& box, tk::ttk::Button& button, const std::vector<std::string>& files, const std::string& busy,
               FileWork work);

/// One file's line among several: its name, then `outcome` on one line, a path in it
/// cut to its last part (the outputs lie beside their sources).
std::string file_line(const std::string& path, const FileOutcome& outcome);

}  // namespace tools_files
