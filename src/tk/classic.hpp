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

class Text : public Widget {
public:
    using Widget::Widget;
    std::string_view tk_command() const override { return "text"; }
    void tag_configure(std::string_view tag, Options options);
    /// Inserts `text`, each line shown in display order where Tk needs it.
    void insert(std::string_view index, std::string_view text, std::string_view tags = "");
    /// The text between two indices, each line as the program inserted it.
    std::string get(std::string_view from, std::string_view to);
    void erase(std::string_view from, std::string_view to);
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
