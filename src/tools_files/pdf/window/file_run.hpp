#pragma once
// The PDF tools' button action over the chosen files: each file in turn off the UI thread,
// a password asked for when a file needs one, how far it has gone while it runs, a stop
// button, one result for one file, a line each for several.

#include <functional>
#include <string>
#include <vector>

#include "tk/classic.hpp"
#include "tk/themed.hpp"
#include "tools_files/pdf/progress.hpp"

namespace tools_files {

/// How the work on one file ended.
struct FileOutcome {
    std::string text;              ///< what the result box says for it
    std::string written;           ///< the new file or folder to show, "" when nothing was written
    bool page_list_error = false;  ///< a typed page list the file does not fit
};

/// The work on one file, given its path, the password to open it with ("" at first) and
/// the progress to report to and stop by. Runs on the worker thread; throws PasswordNeeded
/// when the password does not open it, Stopped when stopped.
using FileWork =
    std::function<FileOutcome(const std::string& path, const std::string& password, PdfProgress& progress)>;

/// Runs `work` on each of `files` in turn, off the UI thread, with `button` disabled,
/// `stop` enabled, and `busy` in `box` with the file's progress until the last one ends;
/// a failure ends only its own file, `stop` ends the run, leaving no file of the one in
/// hand and every file finished before it. A file that
/// the empty password does not open is tried with the password last typed in this run,
/// then the user is asked until the password opens it or the box is cancelled. One file
/// shows its outcome as it is (a page-list error in an error box, the box as it was);
/// several show a line each, the file's name first. The last file written is shown in
/// its folder.
void run_files(tk::Text& box, tk::ttk::Button& button, tk::ttk::Button& stop, const std::vector<std::string>& files,
               const std::string& busy, FileWork work);

/// What the page says of a signed file, before its work and with its result: a rewritten
/// file cannot keep a valid signature.
inline constexpr const char* SIGNATURE_DROPPED = "الملف ده متوقّع إلكترونيًا، والنسخة الجديدة مش هيبقى فيها التوقيع";

/// `text`, with SIGNATURE_DROPPED on a line of its own after it when the PDF at `path`
/// (opened with `password`) is signed. Throws PdfError.
std::string with_signature_note(const std::string& text, const std::string& path, const std::string& password);

/// The part of a running file's text that says how far it has gone: the page in hand
/// among all, then how much of the new file is written; "" before either is known.
std::string progress_text(const PdfProgress& progress);

/// One file's line among several: its name, then `outcome` on one line, a path in it
/// cut to its last part (the outputs lie beside their sources).
std::string file_line(const std::string& path, const FileOutcome& outcome);

}  // namespace tools_files
