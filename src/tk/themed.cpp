#include "tk/themed.hpp"

#include "tk/hooks.hpp"

namespace tk::ttk {

void Treeview::tag_configure(std::string_view tag, Options options)
{
    if (const auto& hook = hooks().treeview_tag)
        hook(*this, options);
    interp().call({path(), "tag", "configure", tag}, std::move(options));
}

std::string Treeview::insert(std::string_view parent, std::string_view index, Options options)
{
    return call_with_options({path(), "insert", parent, index}, std::move(options));
}

}  // namespace tk::ttk
