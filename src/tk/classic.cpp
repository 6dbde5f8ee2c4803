#include "tk/classic.hpp"

#include <sstream>

#include "tk/display_text.hpp"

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
    std::string shown;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false)
        shown += (first ? "" : "\n") + shown_text(line);
    if (!text.empty() && text.back() == '\n')
        shown += '\n';
    call({"insert", index, shown, tags});
}

std::string Text::get(std::string_view from, std::string_view to)
{
    const std::string shown = call({"get", from, to});
    std::string logical;
    std::istringstream lines(shown);
    std::string line;
    for (bool first = true; std::getline(lines, line); first = false)
        logical += (first ? "" : "\n") + logical_text(line);
    if (!shown.empty() && shown.back() == '\n')
        logical += '\n';
    return logical;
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
