/*
 * Asks the website whether a newer version of a product exists and, if so, adds a button that
 * offers the download. update_button starts a detached thread that runs check_update, which sends
 * the request through _api and compares versions with _vtuple. The result crosses to the UI thread
 * in a shared, mutex-guarded Slot that a poll looks into, so the worker touches no widget.
 * Failures of the check end quietly with no button.
 */
#include "common/window/update_check.hpp"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "common/brand.hpp"
#include "common/json_file.hpp"
#include "common/window/open_url.hpp"
#include "common/window/site_api.hpp"
#include "common/unicode_text.hpp"
#include "platform/text/bounded_json.hpp"
#include "tk/message_box.hpp"
#include "tk/poll.hpp"
#include "tk/themed.hpp"
#include "tk/window_commands.hpp"

namespace common {
namespace {

using nlohmann::json;

constexpr std::chrono::seconds VERSION_TIMEOUT{8};
// Read on the check's thread; tests replace it from theirs.
std::atomic<std::chrono::milliseconds> version_timeout{VERSION_TIMEOUT};
constexpr int FIRST_POLL_MS = 800;
constexpr int POLL_MS = 500;
// Polling lasts about 800 + 30 × 500 ms = 15.8 seconds, longer than the check's 8-second limit.
constexpr int MOST_REPOLLS = 30;

bool unreserved(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '.' || c == '-' || c == '~';
}

// `form` selects the query-string rules: a space becomes "+" and "/" becomes %2F. Without it "/"
// stays and a space becomes %20. Text is encoded byte by byte, so a UTF-8 "é" gives %C3%A9.
std::string percent_encode(const std::string& text, bool form)
{
    std::string out;
    for (unsigned char c : text) {
        if (unreserved(c) || (!form && c == '/')) {
            out += static_cast<char>(c);
        } else if (form && c == ' ') {
            out += '+';
        } else {
            // Room for "%", two hex digits and the terminating null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

json failure(bool offline)
{
    json result{{"ok", false}};
    if (offline)
        result["offline"] = true;
    return result;
}

// One piece of a version: white space around it, a sign and leading zeros allowed.
std::optional<long long> piece_value(const std::string& piece)
{
    std::string text = trim(piece);
    if (!text.empty() && text[0] == '+')
        text.erase(0, 1);
    // On an empty range from_chars stops at its end, which would pass the test below and count as
    // 0, so empty text is refused here.
    if (text.empty() || text == "-")
        return std::nullopt;
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (at != end)
        return std::nullopt;
    // An overflowing number has been read to its end but `value` was left untouched. It is set to
    // the limit, so a huge piece still compares as huge.
    if (error == std::errc::result_out_of_range)
        value = text[0] == '-' ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return value;
}

// What the worker hands to the UI thread: filled at most once.
struct Slot {
    std::mutex mutex;
    // Set even when `update` is empty, which tells "checked, nothing to offer" from "still
    // checking". Both fields are read and written under the mutex.
    bool filled = false;
    std::optional<UpdateInfo> update;
};

void show_button(tk::Widget& parent, const UpdateInfo& update, const std::string& product)
{
    tk::ttk::Button& button =
        parent.add<tk::ttk::Button>({{"-text", "⬆ تحديث جديد"}, {"-style", "Accent.TButton"}});
    // The update and the product are copied into the handler, since a click can come long after
    // the slot is gone.
    button.configure({{"-command", button.command([&parent, update, product] {
                           const std::string toplevel = tk::winfo_toplevel(parent.interp(), parent.path());
                           const std::string answer = tk::message_box(
                               parent, {{"-type", "yesno"}, {"-icon", "question"}, {"-title", "تحديث جديد"},
                                        {"-message", update_message(update)}, {"-parent", toplevel}});
                           if (answer == "yes")
                               open_url(download_url(product));
                       })}});
    button.pack({{"-side", "left"}, {"-padx", "0 8"}});
}

}  // namespace

std::string API()
{
    return SITE() + "/wp-json/brelvane/v1";
}

json _api(const std::string& method, const std::string& path, const Query& query, std::chrono::milliseconds timeout)
{
    if (method != "GET")
        return failure(false);
    std::string encoded;
    for (const auto& [name, value] : query)
        encoded.append(encoded.empty() ? "" : "&")
            .append(percent_encode(name, true))
            .append("=")
            .append(percent_encode(value, true));
    const HttpReply reply = site_api_get(API() + path + "?" + encoded, "Brelvane-App", timeout);
    if (!reply.connected)
        return failure(true);
    std::optional<json> value = platform::parse_bounded_json(reply.body);
    const bool success = reply.status >= 200 && reply.status <= 299;
    // JSON is handed on whatever the status, so callers judge by its "ok" field.
    if (value)
        return *value;
    // A success status with a body that is not JSON is reported as offline; an error status
    // without JSON is a plain failure.
    return failure(success);
}

std::optional<UpdateInfo> check_update(const std::string& product, const std::string& current)
{
    const json r = _api("GET", "/version", {{"product", product}, {"v", current}}, version_timeout.load());
    if (!r.is_object())
        return std::nullopt;
    const auto ok = r.find("ok");
    // Only the JSON value true passes; a missing field, 1 or "true" does not.
    if (ok == r.end() || *ok != true)
        return std::nullopt;
    const auto version = r.find("version");
    const std::string offered = version == r.end() ? "0" : as_text(*version);
    // Vectors compare number by number, so 1.10 is above 1.9 ({1, 10} against {1, 9}), which a
    // comparison of the texts would reverse. The full text is compared; cutting comes later, for
    // display.
    if (!(_vtuple(offered) > _vtuple(current)))
        return std::nullopt;
    const auto notes = r.find("notes");
    return UpdateInfo{cut(offered, 20), notes == r.end() ? "" : cut(as_text(*notes), 400)};
}

std::chrono::milliseconds replace_version_timeout(std::chrono::milliseconds timeout)
{
    return version_timeout.exchange(timeout);
}

std::vector<long long> _vtuple(const std::string& version)
{
    const std::string text = trim(version);
    std::vector<long long> numbers;
    size_t start = 0;
    // At most four pieces are read: 1.2.3.4.5 gives {1, 2, 3, 4}. One unreadable piece among them,
    // as in 1.2b or 1..2, makes the whole version {0}, so such an offer does not rank above an
    // ordinary version.
    for (int piece = 0; piece < 4; ++piece) {
        const size_t dot = text.find('.', start);
        const std::optional<long long> value =
            piece_value(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (!value)
            return {0};
        numbers.push_back(*value);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return numbers;
}

std::string download_url(const std::string& product)
{
    return SITE() + "/?bv_get=" + percent_encode(product, false);
}

std::string update_message(const UpdateInfo& update)
{
    std::string message = "فيه نسخة جديدة من البرنامج (" + update.version + ") — إنت عندك " + std::string(VERSION) + ".";
    if (!update.notes.empty())
        message += "\n\nالجديد:\n" + update.notes;
    message += "\n\nحمّلها من موقع برلفان وشغّلها مكان القديمة.";
    message += "\n\nأفتح صفحة التحميل؟";
    return message;
}

void update_button(tk::Widget& parent, const std::string& product)
{
    auto slot = std::make_shared<Slot>();
    std::thread([slot, product, current = std::string(VERSION)] {
        std::optional<UpdateInfo> update;
        try {
            // Runs without the lock, so the UI thread's poll does not wait for the network. An
            // exception leaving the thread would end the process, hence the catch; `update` then
            // stays empty.
            update = check_update(product, current);
        } catch (...) {
        }
        std::lock_guard lock(slot->mutex);
        slot->update = std::move(update);
        slot->filled = true;
    }).detach();
    tk::poll_until(parent, FIRST_POLL_MS, POLL_MS, MOST_REPOLLS, [&parent, slot, product] {
        std::lock_guard lock(slot->mutex);
        if (slot->filled && slot->update)
            show_button(parent, *slot->update, product);
        // Ends the polling as soon as there is a result, whether or not it brought a button.
        return slot->filled;
    });
}

}  // namespace common
