#pragma once
// The PDF compression tool.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "helpers/window/form.hpp"
#include "tk/variable.hpp"
#include "tools_files/category.hpp"
#include "tools_files/pdf/squeeze.hpp"

namespace tools_files {

struct Level {
    std::string label;
    int quality;
    int max_side;
};

struct PageSqueeze {
    static constexpr std::string_view id = "PageSqueeze";
    static constexpr std::string_view name = "ضغط PDF";
    static constexpr std::string_view category = CAT;
    /// The compression levels, in the order the page offers them.
    static const std::vector<Level> LEVELS;

    void build(tk::Widget& p);
    /// Starts the page with those of `paths` chosen that name a file, and says which do not.
    void open_files(const std::vector<std::string>& paths);
    /// Starts the compression of the chosen files at the chosen level.
    void run();
    /// Makes the smaller copy; runs on the worker thread.
    static SqueezeResult work(const std::string& src, int quality, int max_side, const std::string& password = "",
                              PdfProgress* progress = nullptr);
    /// The result box's text for a finished run, or "" when the copy is not smaller.
    static std::string done_text(const SqueezeResult& result);

    helpers::FilesRow* files = nullptr;
    /// The file row's text.
    tk::StringVar* src = nullptr;
    tk::ttk::Combobox* level = nullptr;
    tk::ttk::Button* btn = nullptr;
    /// Ends the run in hand: the file being made is not written, those before it stay.
    tk::ttk::Button* stop_btn = nullptr;
    tk::Text* out = nullptr;
};

}  // namespace tools_files
