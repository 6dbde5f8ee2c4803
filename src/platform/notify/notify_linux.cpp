#include <errno.h>

#include "platform/notify/notify.hpp"
#include "platform/notify/session_bus_linux.hpp"

namespace platform {
namespace {

// The programs' desktop entries and icon, as packaging/linux names them; an entry's name
// is the program's own file name, as in its Exec line.
constexpr const char* DESKTOP_ID_PREFIX = "example.brelvane.";
constexpr const char* ICON = "example.brelvane.Quillnest";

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
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    // Critical: the notice stays until the person closes it, a failed backup is not missed.
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(2));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(desktop_entry.c_str()));
    GError* error = nullptr;
    Variant reply(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", program.c_str(), 0u, ICON, title.c_str(), body.c_str(), &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error));
    Error owned(error);
    return reply != nullptr;
}

}  // namespace platform
