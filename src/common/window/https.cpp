/*
 * Fetches one URL with libcurl and gives status and body in an HttpReply, blocking the calling
 * thread until the transfer ends or times out. collect gathers the body chunk by chunk as curl's
 * write callback. Refused addresses and failed transfers are not thrown: they come back with
 * `connected` false and an empty body.
 */
#include "common/window/https.hpp"

#include <curl/curl.h>

#include <cstdlib>
#include <memory>
#include <mutex>

namespace common {
namespace {

// A reply this large is no answer of the maker's site; the transfer stops there.
constexpr size_t MOST_BYTES = 4 << 20;

size_t collect(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<std::string*>(target);
    const size_t bytes = size * count;
    // Returning fewer bytes than were offered makes curl abort with a write error, so an oversized
    // reply ends as a failed one.
    if (body->size() + bytes > MOST_BYTES)
        return 0;
    body->append(data, bytes);
    return bytes;
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

}  // namespace

HttpReply https_get(const std::string& url, const std::string& user_agent, std::chrono::milliseconds timeout)
{
    static std::once_flag once;
    // curl's global set-up must precede the first handle and run once, though several worker
    // threads may arrive here together.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpReply reply;
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy || !url.starts_with("https://"))
        return reply;
    CURL* c = easy.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: this runs on worker threads
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (const char* ca = std::getenv("QUILLNEST_CA_FILE"); ca && *ca)
        curl_easy_setopt(c, CURLOPT_CAINFO, ca);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    if (curl_easy_perform(c) != CURLE_OK) {
        // Drops what had arrived before the failure, so that no caller reads half a body.
        reply.body.clear();
        return reply;
    }
    // An HTTP error such as 404 gets here too, so callers have to check the status themselves.
    reply.connected = true;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

}  // namespace common
