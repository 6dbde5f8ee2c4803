#pragma once
// The PDF page split tool.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helpers/window/form.hpp"
#include "tk/variable.hpp"
#include "tools_files/category.hpp"

namespace tools_files {

/// The file types of the PDF tools' open dialogs.
inline const std::vector<std::pair<std::string, std::string>> PDF = {{"PDF", "*.pdf"}};

/// True when `path` names an existing regular file, as the PDF tools require.
bool names_a_file(const std::string& path);

struct PageCutter {
    static constexpr std::string_view id = "PageCutter";
    static constexpr std::string_view name = "تقسيم PDF";
    static constexpr std::string_view category = CAT;

    void build(tk::Widget& p);
    /// Starts the page with those of `paths` chosen that name a file, and says which do not.
    void open_files(const std::vector<std::string>& paths);
    /// Shows the chosen file's page count, or nothing; counted off the UI thread, once per path.
    void info();
    /// Writes the chosen pages, or one file per page, of each chosen file, off the UI thread.
    void run();

    helpers::FilesRow* files = nullptr;
    /// The file row's text.
    tk::StringVar* src = nullptr;
    tk::ttk::Label* pages_lbl = nullptr;
    tk::StringVar* mode = nullptr;
    tk::StringVar* ranges = nullptr;
    tk::ttk::Button* btn = nullptr;
    /// Ends the run in hand: the file being made is not written, those before it stay.
    tk::ttk::Button* stop_btn = nullptr;
    tk::Text* out = nullptr;
    /// The path whose count the label shows or is being counted; shared with the count
    /// under way, which may come back after this page is gone.
    std::shared_ptr<std::string> counted = std::make_shared<std::string>();
};

}  // namespace tools_files
