#include "tk/themed.hpp"

#include "platform/bidi.hpp"
#include "tk/display_text.hpp"
#include "tk/hooks.hpp"

namespace tk::ttk {

void Treeview::tag_configure(std::string_view tag, Options options)
{
    if (const auto& hook = hooks().treeview_tag)
        hook(*this, options);
    interp().call({path(), "tag", "configure", tag}, std::move(options));
}

void Entry::built()
{
    variable_ = platform::toolkit_needs_display_order() ? cget("-textvariable") : "";
    if (variable_.empty())
        return;
    shown_ = "::quillnest_shown_field(" + path() + ")";
    const std::string& refresh = command([this](const std::vector<std::string>&) {
        if (interp().call({"focus"}) != path())
            show_display_form();
        return std::string();
    });
    // The trace outlives this object on the program's variable, so it asks for the field first.
    interp().call({"trace", "add", "variable", variable_, "write",
                   List{{"apply", "{field refresh args} {if {[winfo exists $field]} $refresh}", path(), refresh}}});
    interp().call({"bind", path(), "<Destroy>", "+unset -nocomplain " + shown_});
    bind("<FocusIn>", [this](const Event&) { call({"configure", "-textvariable", variable_}); });
    bind("<FocusOut>", [this](const Event&) { show_display_form(); });
    show_display_form();
}

void Entry::show_display_form()
{
    const bool set = interp().call({"info", "exists", variable_}) == "1";
    interp().call({"set", shown_, shown_text(set ? interp().call({"set", variable_}) : "")});
    call({"configure", "-textvariable", shown_});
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

void Treeview::heading(std::string_view column, Options options)
{
    call_with_options({path(), "heading", column}, std::move(options));
}

std::string Treeview::insert(std::string_view parent, std::string_view index, Options options)
{
    return call_with_options({path(), "insert", parent, index}, std::move(options));
}

}  // namespace tk::ttk
