#pragma once
// The PDF page split tool.

#include <memory>
#include <string>
#include <string_view>

#include "tk/variable.hpp"
#include "tools_files/category.hpp"
#include "tools_files/pdf/window/pdf_page.hpp"

namespace tools_files {

struct PageCutter : PdfPage {
    static constexpr std::string_view id = "PageCutter";
    static constexpr std::string_view name = "تقسيم PDF";
    static constexpr std::string_view category = CAT;

    void build(tk::Widget& p);
    /// Shows the chosen file's page count, and that its copies lose its signature when it is
    /// signed, or nothing; read off the UI thread, once per path.
    void info();
    /// Writes the chosen pages, or one file per page, of each chosen file, off the UI thread.
    void run();

    tk::ttk::Label* pages_lbl = nullptr;
    tk::StringVar* mode = nullptr;
    tk::StringVar* ranges = nullptr;
    /// The path whose count the label shows or is being counted; shared with the count
    /// under way, which may come back after this page is gone.
    std::shared_ptr<std::string> counted = std::make_shared<std::string>();
};

}  // namespace tools_files
