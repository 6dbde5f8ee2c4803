/*
 * Builds the split page, counts the pages of a single chosen file in the background, and turns a
 * press of the button into a cut of the chosen files. A write to the file row's variable sets off
 * the count, while the button copies the mode and the page list and hands run_chosen a job built
 * on cut(). That job does its PDF work on the worker thread and reports through its return value,
 * so it needs no widget.
 */
#include "tools_files/pdf/window/page_cutter.hpp"

#include <memory>

#include "helpers/counts.hpp"
#include "helpers/window/run_bg.hpp"
#include "platform/window/bidi.hpp"
#include "tools_files/pdf/window/file_run.hpp"
#include "tools_files/pdf/page_ranges.hpp"
#include "tools_files/pdf/split.hpp"

namespace tools_files {

void PageCutter::build(tk::Widget& p)
{
    helpers::header(p, std::string(name), "طلّع صفحات معينة من ملف PDF في ملف جديد، أو قسّم الملف كل صفحة لوحدها.");
    build_files(p);
    // info() uses pages_lbl, which is null until the next statement, so nothing may write src
    // before the label exists.
    src->on_write([this] { info(); });
    pages_lbl = &p.add<tk::ttk::Label>({{"-text", ""}, {"-style", "Desc.TLabel"}});
    pages_lbl->pack({{"-anchor", "e"}});
    mode = &helpers::owned<tk::StringVar>(*pages_lbl);
    // Both radio buttons share this variable, so choosing one clears the other. run() takes any
    // value but "each" as the page list.
    mode->set("range");

    tk::ttk::Frame& list_row = helpers::row(p);
    ranges = &helpers::owned<tk::StringVar>(list_row);
    ranges->set("1-3, 5");
    list_row.add<tk::ttk::Radiobutton>({{"-text", "صفحات معينة:"}, {"-variable", mode->name()}, {"-value", "range"}})
        .pack({{"-side", "right"}});
    list_row.add<tk::ttk::Entry>({{"-textvariable", ranges->name()}, {"-width", 24}, {"-justify", "center"}})
        .pack({{"-side", "right"}, {"-padx", 6}});
    list_row.add<tk::ttk::Label>({{"-text", "مثال: 1-3, 5, 8-10"}, {"-style", "Desc.TLabel"}}).pack({{"-side", "right"}});

    helpers::row(p)
        .add<tk::ttk::Radiobutton>({{"-text", "كل صفحة في ملف لوحدها"}, {"-variable", mode->name()}, {"-value", "each"}})
        .pack({{"-side", "right"}});
    build_run(p, "قسّم", [this] { run(); });
}

void PageCutter::info()
{
    const std::string path = src->get();
    // The new path is recorded before the checks below, so moving to several files, or to a path
    // that names none, also makes a count still under way stale.
    if (path == *counted)
        return;
    *counted = path;
    pages_lbl->configure({{"-text", ""}});
    // Several files have a count each, and the lines of the run say what each one took.
    if (files->paths().size() != 1 || !names_a_file(path))
        return;
    tk::ttk::Label& label = *pages_lbl;
    std::shared_ptr<std::string> current = counted;
    // A failed read shows no error here: the label stays blank, as it was cleared above.
    helpers::run_bg<std::string>(
        label,
        [path] {
            return with_signature_note("الملف فيه " + helpers::counted(pdf_page_count(path), helpers::PAGES), path, "");
        },
        [&label, current, path](helpers::BgResult<std::string> said) {
            // A count that comes back after the path changed belongs to no file shown.
            if (!said.failed() && *current == path)
                label.configure({{"-text", *said.value}});
        });
}

namespace {

// Names the output first, then writes it, then builds the text with the same password, since the
// signature note opens the source again. A page list that does not fit comes back as an outcome
// with page_list_error set; PasswordNeeded and Stopped are left to reach run_files.
FileOutcome cut(const std::string& path, bool each, const std::string& list, const std::string& password,
               PdfProgress& progress)
{
    try {
        if (each) {
            const std::string folder = each_page_folder(path);
            const int written = write_each_page(path, folder, password, &progress);
            return {with_signature_note("خلصنا ✔ " + helpers::counted(written, helpers::FILES) + " في:\n" +
                                            platform::isolated_path(folder),
                                        path, password),
                    folder};
        }
        const std::string output = range_file(path, list);
        const int written = write_listed_pages(path, list, output, password, &progress);
        return {with_signature_note("خلصنا ✔ ملف فيه " + helpers::counted(written, helpers::PAGES) + ":\n" +
                                        platform::isolated_path(output),
                                    path, password),
                output};
    } catch (const PageListError& e) {
        return {e.what(), "", true};
    }
}

}  // namespace

void PageCutter::run()
{
    // Both settings are read here and captured by value: the job runs on the worker thread, and a
    // change made on the page meanwhile must not reach the files still waiting.
    const bool each = mode->get() == "each";
    const std::string list = ranges->get();
    // A damaged file, a folder that takes no files: said on its line, never a silent nothing.
    run_chosen("جاري التقسيم...",
               [each, list](const std::string& path, const std::string& password, PdfProgress& progress) {
                   return cut(path, each, list, password, progress);
               });
}

}  // namespace tools_files
