#pragma once
// The person's D-Bus session bus, reached through GIO, and owners for GIO's handles.

#include <gio/gio.h>

#include <memory>

namespace platform {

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
using Variant = std::unique_ptr<GVariant, VariantUnref>;

/// A connection of its own to the session bus: the one DBUS_SESSION_BUS_ADDRESS names, or
/// the user's bus at its fixed place; nullptr when there is none. Never starts a bus.
Connection session_bus();

}  // namespace platform
