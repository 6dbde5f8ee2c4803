/*
 * Fetches a WordPress REST address and, when the reply is not JSON, tries the same route in its
 * query form. Both attempts share one deadline, so the second gets only the time the first left
 * over. If neither gives JSON, the caller receives the first reply.
 */
#include "common/window/site_api.hpp"

#include <nlohmann/json.hpp>

namespace common {

// SITE/wp-json/wp/v2/pages?slug=app-links becomes SITE/?rest_route=/wp/v2/pages&slug=app-links; an
// address without "/wp-json/" comes back unchanged.
std::string plain_permalink_url(const std::string& api_url)
{
    static constexpr std::string_view PRETTY = "/wp-json/";
    const size_t at = api_url.find(PRETTY);
    if (at == std::string::npos)
        return api_url;
    const size_t route_at = at + PRETTY.size() - 1;  // the route keeps its leading "/"
    const size_t query_at = api_url.find('?', route_at);
    const std::string route = api_url.substr(route_at, query_at - route_at);
    const std::string query = query_at == std::string::npos ? "" : std::string("&").append(api_url, query_at + 1);
    return api_url.substr(0, at) + "/?rest_route=" + route + query;
}

HttpReply site_api_get(const std::string& api_url, const std::string& user_agent, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    HttpReply reply = https_get(api_url, user_agent, timeout);
    // The body decides, not the status: a JSON error reply is final, while a failed connection,
    // with its empty body, is tried again.
    if (nlohmann::json::accept(reply.body))
        return reply;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A time-out of zero would mean none at all.
    if (left < std::chrono::milliseconds(1))
        return reply;
    HttpReply plain = https_get(plain_permalink_url(api_url), user_agent, left);
    return nlohmann::json::accept(plain.body) ? plain : reply;
}

}  // namespace common
