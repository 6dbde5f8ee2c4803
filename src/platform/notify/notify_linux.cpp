#include <errno.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/notify/notify.hpp"
#include "platform/notify/session_bus_linux.hpp"

namespace platform {
namespace {

// The programs' desktop entries and icon, as packaging/linux names them; an entry's name
// is the program's own file name, as in its Exec line.
constexpr const char* DESKTOP_ID_PREFIX = "example.brelvane.";
constexpr const char* ICON = "example.brelvane.Quillnest";

constexpr const char* SERVICE = "org.freedesktop.Notifications";
constexpr const char* SERVICE_PATH = "/org/freedesktop/Notifications";
constexpr gint CALL_TIMEOUT_MS = 10000;

// What a service that reads markup in the body takes for text, character by character.
constexpr std::pair<char, const char*> MARKUP_ESCAPES[] = {
    {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"},
};

// Whether the service reads the body as markup. One that does not say is taken to: a file's
// name read as markup would put a link into the program's own notice, while text escaped
// for nothing only shows its entities.
bool reads_body_markup(GDBusConnection* bus)
{
    GError* error = nullptr;
    Variant reply(g_dbus_connection_call_sync(bus, SERVICE, SERVICE_PATH, SERVICE, "GetCapabilities", nullptr,
                                              G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS,
                                              nullptr, &error));
    Error owned(error);
    if (!reply)
        return true;
    Variant capabilities(g_variant_get_child_value(reply.get(), 0));
    gsize count = 0;
    std::unique_ptr<const gchar*, decltype(&g_free)> names(g_variant_get_strv(capabilities.get(), &count), &g_free);
    for (gsize i = 0; i < count; ++i)
        if (std::string_view(names.get()[i]) == "body-markup")
            return true;
    return false;
}

// `text` as plain text inside markup.
std::string escaped_markup(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto* escape = std::find_if(std::begin(MARKUP_ESCAPES), std::end(MARKUP_ESCAPES),
                                          [c](const auto& entry) { return entry.first == c; });
        if (escape == std::end(MARKUP_ESCAPES))
            escaped += c;
        else
            escaped += escape->second;
    }
    return escaped;
}

}  // namespace

bool notify(const std::string& title, const std::string& body)
{
    Connection bus = session_bus();
    if (!bus)
        return false;
    // The desktop shows who speaks: the program's name, its icon, and through its desktop
    // entry the name in the desktop's language.
    const std::string program = program_invocation_short_name;
    const std::string desktop_entry = DESKTOP_ID_PREFIX + program;
    // The title is plain text to every service; the body only to those without markup.
    const std::string shown_body = reads_body_markup(bus.get()) ? escaped_markup(body) : body;
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // Critical: the notice stays until the person closes it, a failed backup is not missed.
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(2));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(desktop_entry.c_str()));
    GError* error = nullptr;
    Variant reply(g_dbus_connection_call_sync(
        bus.get(), SERVICE, SERVICE_PATH, SERVICE, "Notify",
        g_variant_new("(susssasa{sv}i)", program.c_str(), 0u, ICON, title.c_str(), shown_body.c_str(), &actions,
                      &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, CALL_TIMEOUT_MS, nullptr, &error));
    Error owned(error);
    return reply != nullptr;
}

}  // namespace platform
