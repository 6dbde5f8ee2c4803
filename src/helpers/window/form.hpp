#pragma once
// The right-to-left blocks tool pages are built of: labels at the right, entries in the
// middle, "اختار" buttons at the left, headings anchored east.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tk/classic.hpp"
#include "tk/themed.hpp"
#include "tk/variable.hpp"

namespace helpers {

/// A Tk variable (StringVar, BoolVar) that lives as long as `owner`.
template <class V>
V& owned(tk::Widget& owner)
{
    auto var = std::make_shared<V>(owner);
    V& ref = *var;
    owner.keep(std::move(var));
    return ref;
}

/// The page's title and its description under it.
void header(tk::Widget& parent, const std::string& title, const std::string& desc);
/// A row frame across the width.
tk::ttk::Frame& row(tk::Widget& parent, int pady = 4);
/// A label and, left of it, an entry bound to `var`; `options` go to the entry
/// (justified "center" unless they say otherwise).
tk::ttk::Entry& labeled(tk::Widget& parent, const std::string& label, tk::StringVar& var, int width = 14,
                        tk::Options options = {});
/// A row with a label, a folder field and an "اختار" button; gives the field's variable.
tk::StringVar& pick_folder_row(tk::Widget& parent, const std::string& label);
/// The same for a file: (description, pattern) pairs; a save dialog with `ext` when `save`.
tk::StringVar& pick_file_row(tk::Widget& parent, const std::string& label,
                             const std::vector<std::pair<std::string, std::string>>& types, bool save = false,
                             const std::string& ext = "");

/// A file row that takes several files at once. The field shows one file as its path and
/// several as the first path and how many more; what the program reads is `paths()`, so a
/// path with spaces is never taken for several.
class FilesRow {
public:
    explicit FilesRow(tk::StringVar& var) : var(var) {}
    /// The field's text: write traces on it hear every change.
    tk::StringVar& var;
    /// The chosen files: the chosen list while the field still shows it, else the field's
    /// text as one path (none when it is empty).
    std::vector<std::string> paths() const;
    /// Fills the field as the chooser does.
    void choose(const std::vector<std::string>& paths);

private:
    std::vector<std::string> several_;
    std::string shown_;
};
/// A row with a label, a field and an "اختار" button whose chooser takes several files of
/// `types` at once.
FilesRow& pick_files_row(tk::Widget& parent, const std::string& label,
                         const std::vector<std::pair<std::string, std::string>>& types);

/// A text box for results, every line right-justified.
tk::Text& result_box(tk::Widget& parent, int height = 14);
/// Replaces the box's text with `s`.
void set_text(tk::Text& t, const std::string& s);

/// A button of `parent` reading `text` that runs `action` (none: its command comes later);
/// the page's main action in the accent style. The caller places it.
tk::ttk::Button& button(tk::Widget& parent, const std::string& text, std::function<void()> action,
                        bool accent = false);
/// Turns a themed button on or off by its state flag, which its -state option then reads
/// too; the other flags stay as they were.
void set_enabled(tk::Widget& button, bool on);

/// The two buttons of a page's long task.
struct TaskButtons {
    tk::ttk::Button& start;
    tk::ttk::Button& stop;
};
/// Places at the right of `row` the accent button reading `text` that runs `start` and, left
/// of it, "وقّف", off until the task turns it on, that runs `stop` (none: the task gives it
/// its command).
TaskButtons task_buttons(tk::Widget& row, const std::string& text, std::function<void()> start,
                         std::function<void()> stop = {});

/// A Treeview that knows its column keys in display order (right to left reversed).
class KeyedTreeview : public tk::ttk::Treeview {
public:
    using tk::ttk::Treeview::Treeview;
    std::vector<std::string> keys;
};

/// A table of `cols` (key, heading) listed from the right edge; `widths` by key, else 110.
KeyedTreeview& table(tk::Widget& parent, const std::vector<std::pair<std::string, std::string>>& cols,
                     int height = 12, const std::map<std::string, int>& widths = {});
/// Adds a row at the end; cells by key, "" for missing keys. Gives the row's id.
std::string tv_insert(KeyedTreeview& tv, const std::map<std::string, std::string>& values,
                      const std::string& iid = "", const std::vector<std::string>& tags = {});

/// The clipboard then holds exactly `s`.
void copy_text(tk::Widget& widget, const std::string& s);

}  // namespace helpers
