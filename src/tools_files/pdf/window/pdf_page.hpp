#pragma once
// What the PDF tools' pages are built around: the row of chosen PDFs at the top and, at the
// bottom, the row of the button that runs the tool over them with its stop button, then the
// result box. A page derives from it and puts its own fields between the two.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "helpers/window/form.hpp"
#include "tk/variable.hpp"
#include "tools_files/pdf/window/file_run.hpp"

namespace tools_files {

/// The file types of the PDF tools' open dialogs.
inline const std::vector<std::pair<std::string, std::string>> PDF = {{"PDF", "*.pdf"}};

/// True when `path` names an existing regular file, as the PDF tools require.
bool names_a_file(const std::string& path);

struct PdfPage {
    /// Starts the page with those of `paths` chosen that name a file, and says which do not.
    void open_files(const std::vector<std::string>& paths);

    helpers::FilesRow* files = nullptr;
    /// The file row's text.
    tk::StringVar* src = nullptr;
    tk::ttk::Button* btn = nullptr;
    /// Ends the run in hand: the file being made is not written, those before it stay.
    tk::ttk::Button* stop_btn = nullptr;
    tk::Text* out = nullptr;

protected:
    /// The row of chosen PDFs.
    void build_files(tk::Widget& page);
    /// The row of the button reading `text`, which runs `run`, with the stop button, then the
    /// result box; PDFs dropped on the page become the chosen ones.
    void build_run(tk::Widget& page, const std::string& text, std::function<void()> run);
    /// Runs `work` over the chosen files as run_files does, saying `busy` meanwhile; an error
    /// box when no PDF is chosen.
    void run_chosen(const std::string& busy, FileWork work);
};

}  // namespace tools_files
