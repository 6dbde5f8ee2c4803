#pragma once
// Asks the maker's website whether a newer version of this tool exists, and offers it.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tk/widget.hpp"

namespace common {

/// The base of the site's JSON API.
std::string API();

using Query = std::vector<std::pair<std::string, std::string>>;

/// GETs API + `path` with `query` (form-encoded, in order), or the same route in its
/// ?rest_route= form when the first gives no JSON: the reply's JSON, also for an
/// error status with a JSON body; otherwise {"ok": false}, with "offline": true when no
/// answer came (no connection, time-out, secure-connection failure, a bad success body).
nlohmann::json _api(const std::string& method, const std::string& path, const Query& query,
                    std::chrono::milliseconds timeout);

struct UpdateInfo {
    std::string version;  ///< at most 20 characters
    std::string notes;    ///< at most 400 characters, possibly empty
};

/// The newer version the site offers for `product`, or nothing (also on any failure).
/// Blocks up to 8 seconds: background threads only.
std::optional<UpdateInfo> check_update(const std::string& product, const std::string& current);
/// Puts `timeout` in the place of check_update's 8 seconds (tests: a shorter one); gives
/// the one that was there.
std::chrono::milliseconds replace_version_timeout(std::chrono::milliseconds timeout);

/// A version text as up to four integers; (0) when unreadable.
std::vector<long long> _vtuple(const std::string& version);

/// The download page of `product`.
std::string download_url(const std::string& product);

/// Starts the check for `product` and returns at once; a newer version shows the
/// "⬆ تحديث جديد" button in `parent`.
void update_button(tk::Widget& parent, const std::string& product);

/// The text the update button shows when clicked.
std::string update_message(const UpdateInfo& update);

}  // namespace common
