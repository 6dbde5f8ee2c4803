/*
 * Renews the links cache from the website on a detached thread. Address, cache path, agent and
 * timeout are gathered on the caller's thread and copied into the worker, which fetches the page,
 * parses it, writes the cache and then calls `done`. The early returns all come before the cache
 * file is opened, so a reply they turn down leaves the old links in place.
 */
#include "common/window/links_refresh.hpp"

#include <fstream>
#include <thread>
#include <utility>

#include "common/brand.hpp"
#include "common/links.hpp"
#include "common/window/site_api.hpp"
#include "platform/text/bounded_json.hpp"
#include "platform/text/utf8_path.hpp"

namespace common {
namespace {

using nlohmann::json;

constexpr std::chrono::seconds PAGE_TIMEOUT{3};
std::chrono::milliseconds page_timeout = PAGE_TIMEOUT;  // taken by the refresh on its caller's thread

}  // namespace

std::string LINKS_PAGE_API()
{
    return SITE() + "/wp-json/wp/v2/pages?slug=app-links&_fields=content";
}

void refresh_links_online(std::function<void()> done)
{
    const std::string url = LINKS_PAGE_API();
    const std::string path = CACHE();
    const std::string agent = std::string(BRAND_EN) + "/" + std::string(VERSION);
    const std::chrono::milliseconds timeout = page_timeout;
    // Detached: the refresh never keeps the process alive, and it holds no widget.
    std::thread([url, path, agent, timeout, done = std::move(done)] {
        try {
            const HttpReply reply = site_api_get(url, agent, timeout);
            if (!reply.connected || reply.status < 200 || reply.status > 299)
                return;
            const std::optional<json> pages = platform::parse_bounded_json(reply.body);
            if (!pages)
                return;
            // at() throws when the JSON has another shape, and the catch below turns that into a
            // silent end.
            const PageLinks page = _parse_page(pages->at(0).at("content").at("rendered").get<std::string>());
            // A page with neither links nor a donation address would wipe a useful cache, so it is
            // ignored.
            if (page.links.empty() && page.donate_url.empty())
                return;
            std::ofstream out(platform::fs_path(path), std::ios::binary | std::ios::trunc);
            const std::string text = cache_text(page);
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Closing flushes the stream, so the test after it also sees late write errors and
            // `done` is not called for them.
            out.close();
            if (out && done)
                done();
        } catch (...) {
            // Every failure of the refresh is silent; the cache stays as it was.
        }
    }).detach();
}

std::chrono::milliseconds replace_links_page_timeout(std::chrono::milliseconds timeout)
{
    // Affects refreshes started afterwards; one already running has its own copy.
    return std::exchange(page_timeout, timeout);
}

}  // namespace common
