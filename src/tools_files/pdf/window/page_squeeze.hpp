#pragma once
// The PDF compression tool.

#include <string>
#include <string_view>
#include <vector>

#include "tools_files/category.hpp"
#include "tools_files/pdf/squeeze.hpp"
#include "tools_files/pdf/window/pdf_page.hpp"

namespace tools_files {

struct Level {
    std::string label;
    int quality;
    int max_side;
};

struct PageSqueeze : PdfPage {
    static constexpr std::string_view id = "PageSqueeze";
    static constexpr std::string_view name = "ضغط PDF";
    static constexpr std::string_view category = CAT;
    /// The compression levels, in the order the page offers them.
    static const std::vector<Level> LEVELS;

    void build(tk::Widget& p);
    /// Starts the compression of the chosen files at the chosen level.
    void run();
    /// Makes the smaller copy; runs on the worker thread.
    static SqueezeResult work(const std::string& src, int quality, int max_side, const std::string& password = "",
                              PdfProgress* progress = nullptr);
    /// The result box's text for a finished run, or "" when the copy is not smaller.
    static std::string done_text(const SqueezeResult& result);

    tk::ttk::Combobox* level = nullptr;
};

}  // namespace tools_files
