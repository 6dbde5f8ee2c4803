#include "tk/themed.hpp"

#include "tk/hooks.hpp"

namespace tk::ttk {

void Treeview::tag_configure(std::string_view tag, Options options)
{
    if (const auto& hook = hooks().treeview_tag)
        hook(*this, options);
    std::vector<Value> words{"tag", "configure", tag};
    for (Option& option : options) {
        words.emplace_back(std::move(option.name));
        words.push_back(std::move(option.value));
    }
    call(std::move(words));
}

std::string Treeview::insert(std::string_view parent, std::string_view index, Options options)
{
    return call_with_options({path(), "insert", parent, index}, std::move(options));
}

}  // namespace tk::ttk
