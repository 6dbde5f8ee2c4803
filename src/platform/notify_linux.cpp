#include <gio/gio.h>
#include <unistd.h>

#include <memory>

#include "platform/notify.hpp"

namespace platform {
namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Connection = std::unique_ptr<GDBusConnection, ObjectUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};

// cron starts the run without the session's bus address, but the user's bus, where there
// is one, lies at a fixed place; nothing here may start a bus or ask a display for one.
Connection session_bus()
{
    GError* error = nullptr;
    if (const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) {
        Connection bus(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error));
        Error owned(error);
        return bus;
    }
    const std::string socket = "/run/user/" + std::to_string(getuid()) + "/bus";
    if (access(socket.c_str(), R_OK | W_OK) != 0)
        return nullptr;
    Connection bus(g_dbus_connection_new_for_address_sync(
        ("unix:path=" + socket).c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    Error owned(error);
    return bus;
}

}  // namespace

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
    std::unique_ptr<GVariant, VariantUnref> reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", "", 0u, "dialog-error", title.c_str(), body.c_str(), &actions,
                      &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error));
    Error owned(error);
    return reply != nullptr;
}

}  // namespace platform
