#pragma once
// The folder and file choosers: the desktop's own where it has one, else Tk's; behind a
// seam so tests can answer them.

#include <string>

#include "tk/value.hpp"
#include "tk/widget.hpp"

namespace tk {

/// Runs the dialog command `command` (tk_chooseDirectory, tk_getOpenFile, tk_getSaveFile)
/// with `options`, in the desktop's own chooser where there is one; gives the chosen path,
/// "" when cancelled; with {"-multiple", 1} a Tcl list of the chosen paths.
std::string file_dialog(Widget& widget, const std::string& command, Options options = {});

/// The function behind file_dialog. Tests put an answering machine in its place.
using FileDialogFn = std::string (*)(Widget& widget, const std::string& command, const Options& options);
/// Puts `fn` behind file_dialog; gives the function that was there.
FileDialogFn replace_file_dialog(FileDialogFn fn);

}  // namespace tk
