#pragma once
// The maker's links: built-in settings, a per-user cache refreshed from one page of the
// maker's website, and the filter every list of links passes.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace common {

/// A link: [name, url].
using Link = std::pair<std::string, std::string>;
using Links = std::vector<Link>;

/// The words whose presence in a line's name marks the donate line.
extern const std::vector<std::string> DONATE_WORDS;
inline constexpr const char* DEFAULT_DONATE_LABEL = "ادعمنا 💛";

/// The built-in settings from links.json (read by load_settings), or the fallback
/// {owner_ar: BRAND, owner_en: BRAND_EN, links: []}.
const nlohmann::json& SETTINGS();
/// Reads links.json from the resource folder into SETTINGS; the shell's start-up calls it.
void load_settings();
/// Reads the built-in settings from `file` instead.
void load_settings(const std::string& file);
/// Fixes the links cache's path in the data root (creating the root); start-up calls it.
void fix_cache_path();
/// The links cache's path.
const std::string& CACHE();

/// https links only, names trimmed, non-empty and cut to 24 characters, at most 10.
Links _safe(const nlohmann::json& links);

struct CurrentLinks {
    Links links;
    std::string donate_url;
    std::string donate_label;
};
/// What to show now: the cache's links and donate URL over the built-in ones, each on its own.
CurrentLinks current_links();

struct PageLinks {
    Links links;
    std::string donate_url;
};
/// Reads the links page's HTML: one "name | url" per line; a donate word in the name
/// gives the donate URL instead of a link. The dashes, quotes, "×" and "…" that
/// WordPress's typography puts into a URL are read back as typed; names stay as sent.
PageLinks _parse_page(const std::string& html);

/// The cache file's exact text for `page`.
std::string cache_text(const PageLinks& page);

}  // namespace common
