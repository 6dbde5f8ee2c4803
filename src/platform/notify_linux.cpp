#include "platform/notify.hpp"
#include "platform/session_bus_linux.hpp"

namespace platform {

bool notify(const std::string& title, const std::string& body)
{
    Connection bus = session_bus();
    if (!bus)
        return false;
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // Critical: the notice stays until the person closes it, a failed backup is not missed.
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(2));
    GError* error = nullptr;
    Variant reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", "", 0u, "dialog-error", title.c_str(), body.c_str(), &actions,
                      &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error));
    Error owned(error);
    return reply != nullptr;
}

}  // namespace platform
