#pragma once
// The automatic backup tool.

#include <string>
#include <string_view>
#include <vector>

#include "tk/widget.hpp"
#include "tools_files/category.hpp"
#include "tools_files/copy_tree.hpp"

namespace tools_files {

struct FolderShelter {
    static constexpr std::string_view id = "FolderShelter";
    static constexpr std::string_view name = "النسخ الاحتياطي التلقائي";
    static constexpr std::string_view category = CAT;
    /// The daily tasks' names begin with this.
    static constexpr std::string_view TASK_PREFIX = "Quillnest Backup";

    /// The tool's page, built into the window's content frame.
    void build(tk::Widget& parent);

    static CopyResult copy_tree(const std::string& src, const std::string& dst)
    {
        return tools_files::copy_tree(src, dst);
    }

    /// The scheduled run: `args` are the source and destination folders (more are ignored).
    /// Copies, appends the log line and gives the exit status: 0 done, 1 the copy or the
    /// log could not be written, 2 fewer than two folders.
    static int headless(const std::vector<std::string>& args);
};

}  // namespace tools_files
