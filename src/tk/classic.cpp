#include "tk/classic.hpp"

namespace tk {

std::string Canvas::create(std::string_view type, const std::vector<double>& coords, Options options)
{
    std::vector<Value> words{path(), "create", type};
    words.insert(words.end(), coords.begin(), coords.end());
    return call_with_options(std::move(words), std::move(options));
}

void Canvas::itemconfigure(std::string_view item, Options options)
{
    call_with_options({path(), "itemconfigure", item}, std::move(options));
}

void Text::tag_configure(std::string_view tag, Options options)
{
    call_with_options({path(), "tag", "configure", tag}, std::move(options));
}

void Text::insert(std::string_view index, std::string_view text, std::string_view tags)
{
    call({"insert", index, text, tags});
}

std::string Text::get(std::string_view from, std::string_view to)
{
    return call({"get", from, to});
}

void Text::erase(std::string_view from, std::string_view to)
{
    call({"delete", from, to});
}

void Listbox::insert(std::string_view index, const std::vector<std::string>& items)
{
    std::vector<Value> words{"insert", index};
    words.insert(words.end(), items.begin(), items.end());
    call(std::move(words));
}

void Listbox::itemconfigure(int index, Options options)
{
    call_with_options({path(), "itemconfigure", index}, std::move(options));
}

void Menu::add(std::string_view type, Options options)
{
    call_with_options({path(), "add", type}, std::move(options));
}

void Menu::insert(std::string_view index, std::string_view type, Options options)
{
    call_with_options({path(), "insert", index, type}, std::move(options));
}

void Menu::entryconfigure(std::string_view index, Options options)
{
    call_with_options({path(), "entryconfigure", index}, std::move(options));
}

}  // namespace tk
