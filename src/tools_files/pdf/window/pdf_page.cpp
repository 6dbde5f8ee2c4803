/*
 * Holds the steps the PDF pages share. build_files has to run before build_run, which hands the
 * file row to the drop handler, and both before open_files or run_chosen, which use the widgets
 * they set.
 */
#include "tools_files/pdf/window/pdf_page.hpp"

#include <filesystem>
#include <system_error>

#include "helpers/window/file_drop.hpp"
#include "helpers/window/system.hpp"
#include "platform/text/utf8_path.hpp"
#include "tools_files/pdf/window/given_files.hpp"

namespace tools_files {

bool names_a_file(const std::string& path)
{
    std::error_code ec;
    // With the error code, a failed lookup gives false instead of throwing.
    return !path.empty() && std::filesystem::is_regular_file(platform::fs_path(path), ec);
}

void PdfPage::open_files(const std::vector<std::string>& paths)
{
    open_given_files(*files, *out, paths);
}

void PdfPage::build_files(tk::Widget& page)
{
    files = &helpers::pick_files_row(page, "ملف PDF:", PDF);
    src = &files->var;
}

void PdfPage::build_run(tk::Widget& page, const std::string& text, std::function<void()> run)
{
    const helpers::TaskButtons action = helpers::task_buttons(helpers::row(page), text, std::move(run));
    btn = &action.start;
    stop_btn = &action.stop;
    out = &helpers::result_box(page, 6);
    helpers::accept_dropped_files(page, *files, ".pdf", "PDF");
}

void PdfPage::run_chosen(const std::string& busy, FileWork work)
{
    const std::vector<std::string> paths = files->paths();
    // Only a lone bad path is refused here; among several, it goes on to run_files, where a
    // failure ends just its own file.
    if (paths.empty() || (paths.size() == 1 && !names_a_file(paths.front()))) {
        helpers::error_box(*out, "اختار ملف PDF");
        return;
    }
    run_files(*out, *btn, *stop_btn, paths, busy, std::move(work));
}

}  // namespace tools_files
