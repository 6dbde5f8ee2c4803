/*
 * Turns C++ calls into the ttk subcommands of entries, comboboxes and tree views. Options for rows
 * and headings go through call_with_options, while tag options bypass it and meet a hook of their
 * own. Text read back from a combobox or a row's cells passes logical_text, so callers compare it
 * with what they put in.
 */
#include "tk/themed.hpp"

#include <memory>

#include "platform/window/bidi.hpp"
#include "tk/display_text.hpp"
#include "tk/hooks.hpp"
#include "tk/shown_field.hpp"

namespace tk::ttk {

void Treeview::tag_configure(std::string_view tag, Options options)
{
    if (const auto& hook = hooks().treeview_tag)
        hook(*this, options);
    interp().call({path(), "tag", "configure", tag}, std::move(options));
}

void Entry::built()
{
    if (!platform::toolkit_needs_display_order())
        return;
    // Without a variable there is no written text to edit apart from the field's own, so such an
    // entry stays as Tk made it.
    const std::string variable = cget("-textvariable");
    if (!variable.empty())
        keep(std::make_shared<ShownField>(*this, variable));
}

std::string Combobox::get() const
{
    return logical_text(call({"get"}));
}

void Treeview::item(std::string_view item, Options options)
{
    call_with_options({path(), "item", item}, std::move(options));
}

std::vector<std::string> Treeview::values(std::string_view item) const
{
    std::vector<std::string> cells = interp().split_list(call({"item", item, "-values"}));
    for (std::string& cell : cells)
        cell = logical_text(cell);
    return cells;
}

std::vector<std::string> Treeview::selection() const
{
    return interp().split_list(call({"selection"}));
}

void Treeview::selection_set(std::string_view item)
{
    // Wrapped as a one-item list so that an id holding a space stays one id.
    call({"selection", "set", List::of({std::string(item)})});
}

std::vector<std::string> Treeview::get_children(std::string_view item) const
{
    return interp().split_list(call({"children", item}));
}

void Treeview::focus(std::string_view item)
{
    call({"focus", item});
}

void Treeview::clear()
{
    // Tk takes the ids as a single list argument; rows deeper down go with their parents.
    call({"delete", List::of(get_children())});
}

void state(Widget& widget, std::string_view spec)
{
    widget.call({"state", spec});
}

void Treeview::heading(std::string_view column, Options options)
{
    call_with_options({path(), "heading", column}, std::move(options));
}

std::string Treeview::insert(std::string_view parent, std::string_view index, Options options)
{
    return call_with_options({path(), "insert", parent, index}, std::move(options));
}

}  // namespace tk::ttk
