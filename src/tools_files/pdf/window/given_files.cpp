/*
 * Sorts start-up paths with names_a_file: the existing files reach the row in one choose call,
 * even when none is left, and the refused ones gather into one newline-joined message.
 */
#include "tools_files/pdf/window/given_files.hpp"

#include "tools_files/pdf/window/pdf_page.hpp"

namespace tools_files {

void open_given_files(helpers::FilesRow& row, tk::Text& out, const std::vector<std::string>& paths)
{
    std::vector<std::string> files;
    std::string refused;
    for (const std::string& path : paths) {
        if (names_a_file(path))
            files.push_back(path);
        else
            refused.append(refused.empty() ? "" : "\n").append("ده مش ملف موجود: ").append(path);
    }
    row.choose(files);
    if (!refused.empty())
        helpers::set_text(out, refused);
}

}  // namespace tools_files
