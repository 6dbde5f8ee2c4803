#pragma once
// The maker's WordPress site answers its REST API at two addresses: SITE/wp-json/ROUTE?QUERY
// when its permalinks are "pretty", and SITE/?rest_route=ROUTE&QUERY with every permalink
// setting. With plain permalinks the first gives the site's home page or a redirect to it.

#include <chrono>
#include <string>

#include "common/window/https.hpp"

namespace common {

/// The ?rest_route= form of `api_url`, an address of the form SITE/wp-json/ROUTE?QUERY.
std::string plain_permalink_url(const std::string& api_url);

/// GETs `api_url` (SITE/wp-json/ROUTE?QUERY); when that answer is not JSON, GETs its
/// ?rest_route= form in the time that is left of `timeout`, and gives that answer when it
/// is JSON, else the first.
HttpReply site_api_get(const std::string& api_url, const std::string& user_agent, std::chrono::milliseconds timeout);

}  // namespace common
