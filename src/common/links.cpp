#include "common/links.hpp"

#include <algorithm>
#include <iterator>

#include "common/brand.hpp"
#include "common/html_references.hpp"
#include "common/json_file.hpp"
#include "common/resources.hpp"
#include "common/unicode_text.hpp"
#include "platform/app_paths.hpp"
#include "platform/text/utf8_path.hpp"

namespace common {
namespace {

using nlohmann::json;

constexpr size_t NAME_LIMIT = 24;
constexpr size_t URL_LIMIT = 300;
constexpr size_t MOST_LINKS = 10;

json fallback_settings()
{
    return json{{"owner_ar", BRAND}, {"owner_en", BRAND_EN}, {"links", json::array()}};
}

json& settings()
{
    static json loaded = fallback_settings();
    return loaded;
}

std::string& cache_path()
{
    static std::string path;
    return path;
}

std::string text_member(const json& object, const char* key)
{
    auto it = object.find(key);
    return it == object.end() ? "" : as_text(*it);
}

// "[^>]*>" after a tag name: the position after the next ">", or npos. Each ">" is looked
// for once, so a page full of "<" that never close is read in one pass, not once per "<".
class TagEnds {
public:
    explicit TagEnds(const std::string& html) : html_(html) {}
    /// Asked for positions that never go back.
    size_t after(size_t at)
    {
        if (!looked_ || (close_ != std::string::npos && close_ < at)) {
            close_ = html_.find('>', at);
            looked_ = true;
        }
        return close_ == std::string::npos ? close_ : close_ + 1;
    }

private:
    const std::string& html_;
    bool looked_ = false;
    size_t close_ = std::string::npos;
};

// Whether the text at `at` goes on with a letter, digit or underscore of any script, so that
// a name such as "aé" or "bل" is another tag's, not an inline element's.
bool word_goes_on(const std::string& html, size_t at)
{
    const std::u32string next = to_u32(std::string_view(html).substr(at, 4));
    return !next.empty() && is_word_character(next.front());
}

// The end of the inline element's tag that starts at `at` ("</?(a|span|...)\b[^>]*>"), or npos.
size_t inline_tag_end(const std::string& html, size_t at, TagEnds& ends)
{
    static const std::string_view INLINE[] = {"a", "span", "strong", "b", "em", "i", "code", "mark"};
    const size_t name_at = at + 1 + (at + 1 < html.size() && html[at + 1] == '/');
    for (std::string_view name : INLINE) {
        const size_t after = name_at + name.size();
        if (html.compare(name_at, name.size(), name) == 0 &&
            !word_goes_on(html, after))
            return ends.after(after);
    }
    return std::string::npos;
}

// Step 1: the inline tags go, leaving nothing in their place.
std::string drop_inline_tags(const std::string& html)
{
    std::string out;
    out.reserve(html.size());
    TagEnds ends(html);
    for (size_t i = 0; i < html.size();) {
        const size_t end = html[i] == '<' ? inline_tag_end(html, i, ends) : std::string::npos;
        if (end != std::string::npos) {
            i = end;
            continue;
        }
        out += html[i++];
    }
    return out;
}

// Step 2: every other tag ends a line.
std::string tags_to_line_feeds(const std::string& html)
{
    std::string out;
    out.reserve(html.size());
    TagEnds ends(html);
    for (size_t i = 0; i < html.size();) {
        if (html[i] == '<' && i + 1 < html.size() && html[i + 1] != '>') {
            if (size_t end = ends.after(i + 1); end != std::string::npos) {
                out += '\n';
                i = end;
                continue;
            }
        }
        out += html[i++];
    }
    return out;
}

std::string first_word(const std::string& text)
{
    const std::u32string wide = to_u32(text);
    size_t end = 0;
    while (end < wide.size() && !is_white_space(wide[end]))
        ++end;
    return to_utf8(std::u32string_view(wide).substr(0, end));
}

// WordPress's typography filter, undone: what it writes in place of plain-text characters.
// None of these may stand unencoded in a URL, so inside one each can only be the filter's.
struct Typography {
    char32_t typeset;
    std::string_view typed;
};
constexpr Typography TYPOGRAPHY[] = {
    {U'\u2013', "--"},   // en dash
    {U'\u2014', "---"},  // em dash
    {U'\u2026', "..."},  // ellipsis
    {U'\u00D7', "x"},    // multiplication sign, as in 640x480
    {U'\u2018', "'"},    // curly single quotes and apostrophe
    {U'\u2019', "'"},
    {U'\u2032', "'"},    // prime, after a digit
    {U'\u201C', "\""},  // curly double quotes, also made of `` and ''
    {U'\u201D', "\""},
    {U'\u2033', "\""},  // double prime, after a digit
};

std::string undo_typography(const std::string& url)
{
    std::string out;
    for (char32_t c : to_u32(url)) {
        const auto* row = std::find_if(std::begin(TYPOGRAPHY), std::end(TYPOGRAPHY),
                                       [c](const Typography& t) { return t.typeset == c; });
        out += row == std::end(TYPOGRAPHY) ? to_utf8(std::u32string(1, c)) : std::string(row->typed);
    }
    return out;
}

bool names_donation(const std::string& name)
{
    std::string lowered = name;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const std::string& word : DONATE_WORDS)
        if (lowered.find(word) != std::string::npos)
            return true;
    return false;
}

}  // namespace

const std::vector<std::string> DONATE_WORDS = {"ادعمنا", "دونيشن", "تبرع", "donate"};

const json& SETTINGS()
{
    return settings();
}

void load_settings()
{
    load_settings(resource({"links.json"}));
}

void load_settings(const std::string& file)
{
    json value = read_json_file(file, nullptr);
    settings() = value.is_object() ? std::move(value) : fallback_settings();
}

void fix_cache_path()
{
    cache_path() = platform::utf8_string(platform::fs_path(platform::_data_dir()) / "links_cache.json");
}

const std::string& CACHE()
{
    return cache_path();
}

Links _safe(const json& links)
{
    Links kept;
    if (!links.is_array())
        return kept;
    for (const json& element : links) {
        if (!element.is_array() || element.size() != 2)
            continue;
        std::string name = cut(trim(as_text(element[0])), NAME_LIMIT);
        std::string url = trim(as_text(element[1]));
        if (name.empty() || !url.starts_with("https://") || length(url) >= URL_LIMIT)
            continue;
        kept.emplace_back(std::move(name), std::move(url));
        if (kept.size() == MOST_LINKS)
            break;
    }
    return kept;
}

CurrentLinks current_links()
{
    const json& built_in = SETTINGS();
    CurrentLinks now;
    now.links = _safe(built_in.value("links", json()));
    now.donate_url = text_member(built_in, "donate_url");
    if (const json cache = read_json_file(CACHE(), nullptr); cache.is_object()) {
        if (Links cached = _safe(cache.value("links", json())); !cached.empty())
            now.links = std::move(cached);
        if (std::string donate = text_member(cache, "donate_url"); donate.starts_with("https://"))
            now.donate_url = std::move(donate);
    }
    const std::string label = text_member(built_in, "donate_label");
    now.donate_label = label.empty() ? DEFAULT_DONATE_LABEL : label;
    return now;
}

PageLinks _parse_page(const std::string& html)
{
    const std::string text = tags_to_line_feeds(drop_inline_tags(html));
    json links = json::array();
    std::string donate;
    for (const std::string& line : split_lines(text)) {
        const size_t bar = line.find('|');
        if (bar == std::string::npos)
            continue;
        const std::string name = trim(decode_html_references(line.substr(0, bar)));
        const std::string url = undo_typography(
            first_word(trim(decode_html_references(line.substr(bar + 1), References::closed))));
        if (!url.starts_with("https://"))
            continue;
        if (names_donation(name))
            donate = url;
        else
            links.push_back({name, url});
    }
    return {_safe(links), donate};
}

std::string cache_text(const PageLinks& page)
{
    // Python-style separators, ", " and ": ", on one line; the writer of the cache's own form.
    std::string links;
    for (const auto& [name, url] : page.links) {
        links += links.empty() ? "" : ", ";
        links.append("[").append(json(name).dump()).append(", ").append(json(url).dump()).append("]");
    }
    return "{\"links\": [" + links + "], \"donate_url\": " + json(page.donate_url).dump() + "}";
}

}  // namespace common
