#include "platform/notify/session_bus_linux.hpp"

#include <unistd.h>

#include <string>

namespace platform {
namespace {

Connection connect(const std::string& address)
{
    GError* error = nullptr;
    Connection bus(g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error));
    Error owned(error);
    return bus;
}

}  // namespace

// cron starts the run without the session's bus address, but the user's bus, where there
// is one, lies at a fixed place; nothing here may start a bus or ask a display for one.
Connection session_bus()
{
    if (const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return connect(address);
    const std::string socket = "/run/user/" + std::to_string(getuid()) + "/bus";
    if (access(socket.c_str(), R_OK | W_OK) != 0)
        return nullptr;
    return connect("unix:path=" + socket);
}

}  // namespace platform
