/*
 * Lets a person pick a PDF and write chosen pages into one new file, or each page into its own.
 * build makes the widgets and stores the pointers that open_file, info and run use, so it has to
 * come first. Writing a path to src calls info, which shows the page count; the button calls run,
 * which reads the fields afresh, has parse_ranges check the list and passes the work to the split
 * functions.
 */
#include "tools_files/pdf/page_cutter.hpp"

#include <filesystem>
#include <memory>

#include "helpers/system.hpp"
#include "platform/utf8_path.hpp"
#include "tools_files/pdf/page_ranges.hpp"
#include "tools_files/pdf/split.hpp"

namespace tools_files {

// The error_code form makes a failed lookup count as false instead of throwing. A folder gives
// false too. PageSqueeze uses the same test.
bool names_a_file(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(platform::fs_path(path), ec);
}

void PageCutter::build(tk::Widget& p)
{
    helpers::header(p, std::string(name), "طلّع صفحات معينة من ملف PDF في ملف جديد، أو قسّم الملف كل صفحة لوحدها.");
    src = &helpers::pick_file_row(p, "ملف PDF:", PDF);
    // info writes to pages_lbl, which is set on the next line, so src must not be written before
    // that.
    src->on_write([this] { info(); });
    pages_lbl = &p.add<tk::ttk::Label>({{"-text", ""}, {"-style", "Desc.TLabel"}});
    pages_lbl->pack({{"-anchor", "e"}});
    // Both radio buttons share this variable. run compares it with "each" and takes any other
    // value as the page list.
    mode = &helpers::owned<tk::StringVar>(*pages_lbl);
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
    tk::ttk::Frame& action = helpers::row(p);
    tk::ttk::Button& cut = action.add<tk::ttk::Button>({{"-text", "قسّم"}, {"-style", "Accent.TButton"}});
    cut.configure({{"-command", cut.command([this] { run(); })}});
    cut.pack({{"-side", "right"}});
    out = &helpers::result_box(p, 6);
}

void PageCutter::open_file(const std::string& path)
{
    // A path that is no regular file leaves the current choice as it is.
    if (names_a_file(path))
        src->set(path);
}

void PageCutter::info()
{
    // Stays empty when the path names no file or the count fails, so the label never keeps the
    // count of an earlier file.
    std::string text;
    try {
        const std::string path = src->get();
        if (names_a_file(path))
            text = "الملف فيه " + std::to_string(pdf_page_count(path)) + " صفحة";
    } catch (const PdfError&) {
    }
    pages_lbl->configure({{"-text", text}});
}

void PageCutter::run()
{
    const std::string path = src->get();
    if (!names_a_file(path)) {
        helpers::error_box(*out, "اختار ملف PDF");
        return;
    }
    try {
        // Counted before the mode is looked at, so a file that cannot be opened ends in the
        // PdfError branch either way. The count is also the upper limit for parse_ranges.
        const int count = pdf_page_count(path);
        if (mode->get() == "each") {
            const std::string folder = each_page_folder(path);
            const int written = write_each_page(path, folder);
            helpers::set_text(*out, "خلصنا ✔ " + std::to_string(written) + " ملف في:\n" + folder);
            helpers::show_in_folder(folder);
            return;
        }
        // The list is parsed before the output is named: a piece that is not digits with at most
        // one dash throws here, so a slash typed in the list never reaches the file name.
        const std::vector<int> selection = parse_ranges(ranges->get(), count);
        const std::string output = range_file(path, ranges->get());
        write_pages(path, selection, output);
        helpers::set_text(*out, "خلصنا ✔ ملف فيه " + std::to_string(selection.size()) + " صفحة:\n" + output);
        helpers::show_in_folder(output);
    } catch (const PageListError& e) {
        helpers::error_box(*out, e.what());
    } catch (const PdfError& e) {
        // A damaged file, a password, a folder that takes no files: said, never a silent nothing.
        helpers::set_text(*out, std::string("حصل خطأ: ") + e.what());
    } catch (const std::system_error&) {
        // No file manager to show the result in: the result box already says where it is.
    }
}

}  // namespace tools_files
