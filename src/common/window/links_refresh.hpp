#pragma once
// The links page fetched over HTTPS, apart from the rest of the links so that the
// window-less run never loads the network library.

#include <chrono>
#include <functional>
#include <string>

namespace common {

/// The page's API address on the maker's website.
std::string LINKS_PAGE_API();

/// Starts the background refresh of the links cache and returns at once; `done`, when
/// given, runs on the refresh's thread after the cache was written. A site whose
/// /wp-json/ address gives no JSON (plain permalinks) is read at its ?rest_route= address.
/// The page has 3 seconds to come.
void refresh_links_online(std::function<void()> done = nullptr);
/// Puts `timeout` in the place of the refresh's 3 seconds (tests: a shorter one); gives
/// the one that was there.
std::chrono::milliseconds replace_links_page_timeout(std::chrono::milliseconds timeout);

}  // namespace common
