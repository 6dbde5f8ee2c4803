#pragma once
// A real HTTPS server on 127.0.0.1 that plays the maker's website, with a certificate
// made for the test. Each route answers as the test says: status, body, delay.

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class SSLServer;
}

namespace test {

struct Answer {
    int status = 200;
    std::string body;
    std::chrono::milliseconds delay{0};
    std::string location{};  ///< set: a redirect there, with `status`
};

class HttpsPeer {
public:
    /// Starts the server; QUILLNEST_SITE and QUILLNEST_CA_FILE point the program at it.
    HttpsPeer();
    ~HttpsPeer();

    /// What GET `path` answers from now on; unknown paths give 404. A request with a
    /// rest_route parameter is looked up as "/?rest_route=ROUTE", as WordPress routes it.
    void answer(const std::string& path, Answer answer);
    /// How often `path` (or "/?rest_route=ROUTE") was asked, and the last request's
    /// User-Agent and query.
    int hits(const std::string& path);
    std::string last_user_agent();
    std::string last_query();

    const std::string& site() const { return site_; }

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
    std::string user_agent_, query_;
    std::string site_;
};

/// The certificate and key made once per test process: {certificate file, key file}.
std::pair<std::string, std::string> test_certificate();

}  // namespace test
