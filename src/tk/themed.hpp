#pragma once
// The themed (ttk) widget kinds. Their colours come from styles, not options.

#include <string>
#include <string_view>
#include <vector>

#include "tk/classic.hpp"

namespace tk::ttk {

using Frame = Kind<"ttk::frame">;
using Label = Kind<"ttk::label">;
using Button = Kind<"ttk::button">;
using Checkbutton = Kind<"ttk::checkbutton">;
using Radiobutton = Kind<"ttk::radiobutton">;
using Scrollbar = Kind<"ttk::scrollbar">;
using Progressbar = Kind<"ttk::progressbar">;
using Separator = Kind<"ttk::separator">;
using Labelframe = Kind<"ttk::labelframe">;
using Notebook = Kind<"ttk::notebook">;
using Spinbox = Kind<"ttk::spinbox">;
using Scale = Kind<"ttk::scale">;

/// A field. Where Tk needs display order, a field bound to a variable shows the display
/// form of its text, while it is edited too (ShownField); the variable always holds the
/// text as written.
class Entry : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return "ttk::entry"; }

protected:
    void built() override;
};

class Combobox : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return "ttk::combobox"; }
    /// The chosen value as the program gave it in -values.
    std::string get() const;
};

class Treeview : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return "ttk::treeview"; }
    /// Tag options pass the tag hook rather than the option filter.
    void tag_configure(std::string_view tag, Options options);
    /// Adds a row under `parent` ("" for the top) at `index`; gives its id.
    std::string insert(std::string_view parent, std::string_view index, Options options = {});
    /// Configures row `item` (-values, -text, -tags).
    void item(std::string_view item, Options options);
    /// The cells of row `item` as the program gave them.
    std::vector<std::string> values(std::string_view item) const;
    /// Configures the heading of `column` (-text, -anchor, ...).
    void heading(std::string_view column, Options options);
    /// The selected rows.
    std::vector<std::string> selection() const;
    /// Selects row `item` alone.
    void selection_set(std::string_view item);
    /// The rows under `item` ("" for the top), in order.
    std::vector<std::string> get_children(std::string_view item = "") const;
    /// Makes row `item` the one the keys move from.
    void focus(std::string_view item);
    /// Removes every row.
    void clear();
};

/// Sets or clears the widget's state flags: "disabled", "!disabled", ...
void state(Widget& widget, std::string_view spec);

}  // namespace tk::ttk
