/*
 * Runs a local HTTPS server on its own thread and hands its address and certificate to the program
 * through environment variables. The single handler picks an answer by route, while tests set
 * answers and read counters from their own thread, so the shared maps and strings are touched
 * under mutex_. The constructor makes the certificate, binds, starts listening and waits before it
 * publishes the address.
 */
#include "support/https_peer.hpp"

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "support/files.hpp"

namespace test {

std::pair<std::string, std::string> test_certificate()
{
    static const TempDir folder;  // removed, with the certificate, when the tests end
    // Made on the first call and shared after that. If the lambda throws, the static stays unset
    // and the next call tries again.
    static const std::pair<std::string, std::string> files = [] {
        const std::string& dir = folder.path();
        const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
        const std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
            "-addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
            key + " -out " + cert + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("openssl could not make the test certificate");
        return std::make_pair(cert, key);
    }();
    return files;
}

HttpsPeer::HttpsPeer()
{
    const auto [cert, key] = test_certificate();
    server_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Answer a;
        {
            std::lock_guard lock(mutex_);
            const std::string route = request.has_param("rest_route")
                                          ? "/?rest_route=" + request.get_param_value("rest_route")
                                          : request.path;
            // Counted before the lookup, so a request that ends in 404 is a hit too.
            ++hits_[route];
            user_agent_ = request.get_header_value("User-Agent");
            query_.clear();
            for (const auto& [name, value] : request.params)
                query_ += (query_.empty() ? "" : "&") + name + "=" + value;
            auto it = answers_.find(route);
            if (it == answers_.end()) {
                response.status = 404;
                return;
            }
            // Copied so that the delay below runs without the lock; otherwise a slow answer would
            // block the tests' own calls.
            a = it->second;
        }
        std::this_thread::sleep_for(a.delay);
        response.status = a.status;
        if (!a.location.empty())
            response.set_header("Location", a.location);
        response.set_content(a.body, "application/json; charset=UTF-8");
    });
    // Binding here, before the thread starts, gives the port needed for site_.
    const int port = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits at most 500 times 2 ms, about one second.
    for (int i = 0; i < 500 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    site_ = "https://127.0.0.1:" + std::to_string(port);
    setenv("QUILLNEST_SITE", site_.c_str(), 1);
    setenv("QUILLNEST_CA_FILE", cert.c_str(), 1);
}

HttpsPeer::~HttpsPeer()
{
    // stop() makes listen_after_bind return, without which join would wait forever.
    server_->stop();
    thread_.join();
    unsetenv("QUILLNEST_SITE");
    unsetenv("QUILLNEST_CA_FILE");
}

void HttpsPeer::answer(const std::string& path, Answer answer)
{
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
}

int HttpsPeer::hits(const std::string& path)
{
    std::lock_guard lock(mutex_);
    // A path never asked gets a new entry of zero.
    return hits_[path];
}

std::string HttpsPeer::last_user_agent()
{
    std::lock_guard lock(mutex_);
    return user_agent_;
}

std::string HttpsPeer::last_query()
{
    std::lock_guard lock(mutex_);
    return query_;
}

}  // namespace test
