#pragma once
// The classic Tk widget kinds.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tk/widget.hpp"

namespace tk {

/// The name of a Tk command, usable as a template argument.
template <std::size_t N>
struct CommandName {
    constexpr CommandName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

/// A widget kind with nothing of its own beyond the Tk command that makes it.
template <CommandName Name>
class Kind : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return Name.text; }
};

using Frame = Kind<"frame">;
using Toplevel = Kind<"toplevel">;
using Label = Kind<"label">;
using Button = Kind<"button">;
using Entry = Kind<"entry">;
using Spinbox = Kind<"spinbox">;
using Checkbutton = Kind<"checkbutton">;
using Radiobutton = Kind<"radiobutton">;
using Scale = Kind<"scale">;
using Labelframe = Kind<"labelframe">;
using Message = Kind<"message">;

class Canvas : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return "canvas"; }
    /// Draws an item of `type` ("line", "rectangle", "text", ...); gives its id.
    std::string create(std::string_view type, const std::vector<double>& coords, Options options = {});
    void itemconfigure(std::string_view item, Options options);
};

/// Where Tk needs display order, a line with right-to-left text is broken into rows in
/// its logical order at the widget's width (and again whenever the width changes), and
/// each row is shown in display order; the breaks between rows carry the tag SOFT_BREAK.
class Text : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return "text"; }
    static constexpr const char* SOFT_BREAK = "soft_break";

    void tag_configure(std::string_view tag, Options options);
    /// Inserts `text`, each line wrapped and shown in display order where Tk needs it.
    void insert(std::string_view index, std::string_view text, std::string_view tags = "");
    /// The text between two indices, each line as the program inserted it.
    std::string get(std::string_view from, std::string_view to);
    void erase(std::string_view from, std::string_view to);
    /// Breaks the lines into rows again when the width changed since they were broken.
    void rewrap();

protected:
    void built() override;

private:
    /// The width, in pixels, that rows may take; 0 when the widget does not wrap.
    int row_width() const;
    int rows_width_ = -1;  ///< the width the rows were last broken for; -1 before any
};

class Listbox : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return "listbox"; }
    void insert(std::string_view index, const std::vector<std::string>& items);
    void itemconfigure(int index, Options options);
};

class Menu : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return "menu"; }
    /// Adds an entry of `type` ("command", "separator", "cascade", ...).
    void add(std::string_view type, Options options = {});
    void insert(std::string_view index, std::string_view type, Options options = {});
    void entryconfigure(std::string_view index, Options options);
};

}  // namespace tk
