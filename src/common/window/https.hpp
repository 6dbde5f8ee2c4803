#pragma once
// Plain GET requests over HTTPS, certificates always checked.

#include <chrono>
#include <string>

namespace common {

struct HttpReply {
    bool connected = false;  ///< false: no connection, time-out or a failed secure connection
    long status = 0;
    std::string body;
};

/// GETs `url` (https only, redirects followed and kept to https) with `user_agent` as the
/// only header of ours, giving up after `timeout`. The environment variable
/// QUILLNEST_CA_FILE, when set, names the only certificate authorities trusted (tests).
HttpReply https_get(const std::string& url, const std::string& user_agent, std::chrono::milliseconds timeout);

}  // namespace common
