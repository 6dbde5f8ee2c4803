#include "helpers/window/form.hpp"

#include <algorithm>
#include <memory>

#include "helpers/counts.hpp"
#include "tk/dialogs.hpp"
#include "tk/display_text.hpp"
#include "tk/window_commands.hpp"

namespace helpers {
namespace {

// The heading's padding and a little air on either side of its text.
constexpr int HEADING_ROOM = 20;

tk::List file_types(const std::vector<std::pair<std::string, std::string>>& types)
{
    tk::List filetypes;
    for (const auto& [description, pattern] : types)
        filetypes.items.emplace_back(tk::List{{description, pattern}});
    return filetypes;
}

// "ملف تاني" (one more reads so after a path), then "ملفين", "3 ملفات", "11 ملف".
std::string more_files(size_t more)
{
    return more == 1 ? "ملف تاني" : counted(more, FILES);
}

// What the field shows for several files: the first path, then "+" and how many more.
std::string several_files_text(const std::vector<std::string>& paths)
{
    return paths.front() + "  + " + more_files(paths.size() - 1);
}

// A row with a label at the right, a field in the middle and "اختار" at the left; the
// button asks `choose` for a path.
tk::StringVar& picker_row(tk::Widget& parent, const std::string& label,
                          std::function<void(tk::Widget&, tk::StringVar&)> choose)
{
    tk::ttk::Frame& r = row(parent);
    tk::StringVar& var = owned<tk::StringVar>(r);
    tk::ttk::Button& button = r.add<tk::ttk::Button>({{"-text", "اختار"}});
    button.configure({{"-command", button.command([&button, &var, choose] { choose(button, var); })}});
    button.pack({{"-side", "left"}});
    r.add<tk::ttk::Entry>({{"-textvariable", var.name()}})
        .pack({{"-side", "left"}, {"-fill", "x"}, {"-expand", 1}, {"-padx", 6}});
    r.add<tk::ttk::Label>({{"-text", label}}).pack({{"-side", "right"}});
    return var;
}

}  // namespace

void header(tk::Widget& parent, const std::string& title, const std::string& desc)
{
    parent.add<tk::ttk::Label>({{"-text", title}, {"-style", "Title.TLabel"}}).pack({{"-anchor", "e"}});
    parent
        .add<tk::ttk::Label>({{"-text", desc}, {"-style", "Desc.TLabel"}, {"-wraplength", 640}, {"-justify", "right"}})
        .pack({{"-anchor", "e"}, {"-pady", "2 12"}});
}

tk::ttk::Frame& row(tk::Widget& parent, int pady)
{
    tk::ttk::Frame& frame = parent.add<tk::ttk::Frame>();
    frame.pack({{"-fill", "x"}, {"-pady", pady}});
    return frame;
}

tk::ttk::Entry& labeled(tk::Widget& parent, const std::string& label, tk::StringVar& var, int width,
                        tk::Options options)
{
    parent.add<tk::ttk::Label>({{"-text", label}}).pack({{"-side", "right"}});
    const bool justified =
        std::any_of(options.begin(), options.end(), [](const tk::Option& o) { return o.name == "-justify"; });
    tk::Options entry_options{{"-textvariable", var.name()}, {"-width", width}};
    if (!justified)
        entry_options.push_back({"-justify", "center"});
    entry_options.insert(entry_options.end(), options.begin(), options.end());
    tk::ttk::Entry& entry = parent.add<tk::ttk::Entry>(entry_options);
    entry.pack({{"-side", "right"}, {"-padx", "6 14"}});
    return entry;
}

tk::StringVar& pick_folder_row(tk::Widget& parent, const std::string& label)
{
    return picker_row(parent, label, [](tk::Widget& button, tk::StringVar& var) {
        const std::string chosen = tk::file_dialog(button, "tk_chooseDirectory");
        // A cancelled dialog writes the old text back: unchanged, but write traces hear it.
        var.set(chosen.empty() ? var.get() : chosen);
    });
}

tk::StringVar& pick_file_row(tk::Widget& parent, const std::string& label,
                             const std::vector<std::pair<std::string, std::string>>& types, bool save,
                             const std::string& ext)
{
    tk::List filetypes = file_types(types);
    return picker_row(parent, label, [filetypes, save, ext](tk::Widget& button, tk::StringVar& var) {
        tk::Options options{{"-filetypes", filetypes}};
        if (save && !ext.empty())
            options.push_back({"-defaultextension", ext});
        const std::string chosen = tk::file_dialog(button, save ? "tk_getSaveFile" : "tk_getOpenFile", options);
        if (!chosen.empty())
            var.set(chosen);
    });
}

std::vector<std::string> FilesRow::paths() const
{
    const std::string text = var.get();
    if (!several_.empty() && text == shown_)
        return several_;
    if (text.empty())
        return {};
    return {text};
}

void FilesRow::choose(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    several_ = paths.size() > 1 ? paths : std::vector<std::string>{};
    shown_ = paths.size() > 1 ? several_files_text(paths) : "";
    var.set(paths.size() > 1 ? shown_ : paths.front());
}

FilesRow& pick_files_row(tk::Widget& parent, const std::string& label,
                         const std::vector<std::pair<std::string, std::string>>& types)
{
    auto files = std::make_shared<std::unique_ptr<FilesRow>>();
    tk::StringVar& var = picker_row(parent, label, [files, filetypes = file_types(types)](tk::Widget& button, tk::StringVar&) {
        const std::string chosen =
            tk::file_dialog(button, "tk_getOpenFile", {{"-filetypes", filetypes}, {"-multiple", 1}});
        (*files)->choose(button.interp().split_list(chosen));
    });
    *files = std::make_unique<FilesRow>(var);
    parent.keep(files);
    return **files;
}

tk::Text& result_box(tk::Widget& parent, int height)
{
    tk::Text& text = parent.add<tk::Text>({{"-height", height},
                                           {"-font", "{Segoe UI} 10"},
                                           {"-wrap", "word"},
                                           {"-relief", "flat"},
                                           {"-bg", "#f6f7f9"},
                                           {"-padx", 10},
                                           {"-pady", 8}});
    text.tag_configure("r", {{"-justify", "right"}});
    // A copy of the selection gives the lines as the program wrote them, not as drawn.
    text.bind(
        "<<Copy>>",
        [&text](const tk::Event&) {
            if (text.call({"tag", "ranges", "sel"}).empty())
                return;
            // Whole rows: a part of a row in display order has no logical text of its own.
            const bool ends_a_row = text.call({"compare", "sel.last", "==", "sel.last linestart"}) == "1";
            copy_text(text, text.get("sel.first linestart", ends_a_row ? "sel.last" : "sel.last lineend"));
        },
        false, true);
    text.pack({{"-fill", "both"}, {"-expand", 1}, {"-pady", 6}});
    return text;
}

void set_text(tk::Text& t, const std::string& s)
{
    t.configure({{"-state", "normal"}});
    t.erase("1.0", "end");
    t.insert("1.0", s, "r");
}

tk::ttk::Button& button(tk::Widget& parent, const std::string& text, std::function<void()> action, bool accent)
{
    tk::Options options{{"-text", text}};
    if (accent)
        options.push_back({"-style", "Accent.TButton"});
    tk::ttk::Button& made = parent.add<tk::ttk::Button>(std::move(options));
    if (action)
        made.configure({{"-command", made.command(std::move(action))}});
    return made;
}

void set_enabled(tk::Widget& button, bool on)
{
    tk::ttk::state(button, on ? "!disabled" : "disabled");
    // The -state option then says the same to whoever reads it; setting it clears the hover
    // and read-only flags too, which go back as they were.
    const std::string flags = button.call({"state"});
    button.configure({{"-state", on ? "normal" : "disabled"}});
    tk::ttk::state(button, flags);
}

TaskButtons task_buttons(tk::Widget& row, const std::string& text, std::function<void()> start,
                         std::function<void()> stop)
{
    tk::ttk::Button& starts = button(row, text, std::move(start), true);
    starts.pack({{"-side", "right"}});
    tk::ttk::Button& stops = button(row, "وقّف", std::move(stop));
    stops.pack({{"-side", "right"}, {"-padx", "4 0"}});
    set_enabled(stops, false);
    return {starts, stops};
}

KeyedTreeview& table(tk::Widget& parent, const std::vector<std::pair<std::string, std::string>>& cols, int height,
                     const std::map<std::string, int>& widths)
{
    tk::ttk::Frame& frame = parent.add<tk::ttk::Frame>();
    frame.pack({{"-fill", "both"}, {"-expand", 1}, {"-pady", 6}});
    std::vector<std::string> keys;
    for (const auto& col : cols)
        keys.push_back(col.first);
    std::reverse(keys.begin(), keys.end());

    KeyedTreeview& tv = frame.add<KeyedTreeview>({{"-columns", tk::List::of(keys)}, {"-show", "headings"}, {"-height", height}});
    const std::string heading_font = tv.interp().call({"ttk::style", "lookup", "Treeview.Heading", "-font"});
    for (const auto& [key, heading] : cols) {
        tv.heading(key, {{"-text", heading}});
        const auto given = widths.find(key);
        const int width = given == widths.end() ? 110 : given->second;
        // A narrow window shrinks the columns, but never below their heading or half
        // their width, so headings and the start of each path stay readable.
        const int heading_width =
            std::stoi(tv.interp().call({"font", "measure", heading_font.empty() ? "TkHeadingFont" : heading_font,
                                        tk::shown_text(heading)})) + HEADING_ROOM;
        tv.call({"column", key, "-width", width, "-minwidth", std::max(heading_width, width / 2), "-anchor", "center"});
    }
    tk::ttk::Scrollbar& bar = frame.add<tk::ttk::Scrollbar>({{"-orient", "vertical"}, {"-command", tv.path() + " yview"}});
    tv.configure({{"-yscrollcommand", bar.path() + " set"}});
    bar.pack({{"-side", "left"}, {"-fill", "y"}});
    tv.pack({{"-side", "left"}, {"-fill", "both"}, {"-expand", 1}});
    tv.keys = std::move(keys);
    return tv;
}

std::string tv_insert(KeyedTreeview& tv, const std::map<std::string, std::string>& values, const std::string& iid,
                      const std::vector<std::string>& tags)
{
    tk::List cells;
    for (const std::string& key : tv.keys) {
        const auto it = values.find(key);
        cells.items.emplace_back(it == values.end() ? "" : it->second);
    }
    tk::Options options{{"-values", cells}, {"-tags", tk::List::of(tags)}};
    if (!iid.empty())
        options.insert(options.begin(), {"-id", iid});
    return tv.insert("", "end", options);
}

void copy_text(tk::Widget& widget, const std::string& s)
{
    tk::clipboard_set(widget.interp(), widget.path(), s);
}

}  // namespace helpers
