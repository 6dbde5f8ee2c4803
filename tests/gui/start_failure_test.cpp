// A failed start-up told to a person: in an error box, or by the desktop's notification
// service (a real one on a private D-Bus session) when no window can be opened.

#include "standalone/window/start_failure.hpp"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "support/files.hpp"
#include "tk/message_box.hpp"

namespace {

using namespace std::chrono_literals;

// Kept outside the tests because record_box is a plain function with nowhere else to put what it
// sees; each test clears it first.
std::vector<std::pair<std::string, std::string>> boxes;  // (icon, message)

// Takes the place of the message box: it notes the icon and the message, opens nothing, and
// answers "ok" at once so that the caller goes on. An option that is not given leaves its string
// empty.
std::string record_box(tk::Widget&, const tk::Options& options)
{
    std::string icon, message;
    for (const tk::Option& o : options) {
        if (o.name == "-icon")
            icon = o.value.str();
        if (o.name == "-message")
            message = o.value.str();
    }
    boxes.emplace_back(icon, message);
    return "ok";
}

TEST(StartFailure, ShownInAnErrorBox)
{
    boxes.clear();
    // Put back right after the call, so that later tests in the same program get the box they
    // expect.
    const tk::MessageBoxFn previous = tk::replace_message_box(record_box);
    standalone::tell_start_failure("معرفتش أجهز فولدر البيانات: الديسك ده للقراية بس");
    tk::replace_message_box(previous);
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{
                         {"error", "معرفتش أجهز فولدر البيانات: الديسك ده للقراية بس"}}));
}

// The desktop's notification service, played by this test on a bus of its own.
class NotificationService {
public:
    explicit NotificationService(const std::string& address)
    {
        // Started in the body, not in the initialiser list: thread_ is declared first, and serve()
        // uses the mutex, the condition and the flag declared after it.
        thread_ = std::thread([this, address] { serve(address); });
        std::unique_lock lock(mutex_);
        // If the bus or the name cannot be had, owned_ stays false and the wait lasts its full 5
        // s; the test then sees it through owned().
        ready_.wait_for(lock, 5s, [this] { return owned_; });
    }
    ~NotificationService()
    {
        // loop_ is null when serve() had no connection or no interface to run with; then the
        // thread ends by itself.
        if (loop_)
            g_main_loop_quit(loop_);
        // serve() uses this object until it returns, so the members may go only after the join.
        thread_.join();
    }
    bool owned() { std::lock_guard lock(mutex_); return owned_; }
    std::vector<std::string> received()
    {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    static constexpr const char* INTERFACE_XML =
        "<node><interface name='org.freedesktop.Notifications'><method name='Notify'>"
        "<arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
        "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
        "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/>"
        "</method></interface></node>";

    // GDBus takes a plain function, so the object comes back through `self`, the `this` given at
    // registration. It runs on the service's thread, whose context was the default when the object
    // was registered.
    static void on_call(GDBusConnection*, const char*, const char*, const char*, const char* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* service = static_cast<NotificationService*>(self);
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        // "&s" lends pointers into `parameters` without copying, good only while that lives. The
        // null pointers skip the actions, the hints and the timeout.
        g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, nullptr, nullptr,
                      nullptr);
        {
            std::lock_guard lock(service->mutex_);
            // Copies the strings, and does so before the reply goes out: a caller that has its
            // answer can count on received() holding the call. A later call replaces an earlier
            // one.
            service->received_ = {method, icon, summary, body};
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
    }

    void serve(const std::string& address)
    {
        GMainContext* context = g_main_context_new();
        // Has to come before the connection and the registration, so that incoming calls are
        // dispatched by the loop this thread runs.
        g_main_context_push_thread_default(context);
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(INTERFACE_XML, nullptr);
        const GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
        if (bus && node) {
            g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, this,
                                              nullptr, nullptr);
            // Asked for only after the object is registered, so whoever finds the name also finds
            // the object. The 3000 ms limit ends within the constructor's 5 s wait.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000,
                nullptr, nullptr);
            if (reply)
                g_variant_unref(reply);
            // Made before owned_ is set, so a constructor that has seen owned_ leaves the
            // destructor a loop to quit.
            loop_ = g_main_loop_new(context, false);
            {
                std::lock_guard lock(mutex_);
                owned_ = reply != nullptr;
            }
            ready_.notify_all();
            g_main_loop_run(loop_);
            g_main_loop_unref(loop_);
        } else {
            ready_.notify_all();
        }
        if (node)
            g_dbus_node_info_unref(node);
        if (bus)
            g_object_unref(bus);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::thread thread_;
    // Guards owned_ and received_, which the service's thread writes and the test's thread reads.
    std::mutex mutex_;
    std::condition_variable ready_;
    bool owned_ = false;
    GMainLoop* loop_ = nullptr;
    std::vector<std::string> received_;
};

// A private session bus, ended with the test.
class PrivateBus {
public:
    PrivateBus()
    {
        // The daemon goes to the background, so the started command ends and pclose does not wait
        // for the bus itself. The address is read as the first line and the process id as the
        // second; if nothing starts, they stay "" and 0.
        FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (!out)
            return;
        char line[512];
        if (fgets(line, sizeof line, out))
            address_ = std::string(line).substr(0, std::string(line).find('\n'));
        if (fgets(line, sizeof line, out))
            pid_ = std::atoi(line);
        pclose(out);
    }
    ~PrivateBus()
    {
        // The check matters: "kill 0" would signal the test's own process group.
        if (pid_ > 0)
            std::system(("kill " + std::to_string(pid_)).c_str());
    }
    const std::string& address() const { return address_; }

private:
    std::string address_;
    int pid_ = 0;
};

TEST(StartFailure, WithoutADisplayTheDesktopNotifies)
{
    // Declared first and so destroyed last: the service leaves the bus before the daemon is ended.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
    test::ScopedEnv display("DISPLAY", nullptr);
    NotificationService service(bus.address());
    ASSERT_TRUE(service.owned());

    boxes.clear();
    // Still replaced here, to show that no box is asked for on this path.
    const tk::MessageBoxFn previous = tk::replace_message_box(record_box);
    standalone::tell_start_failure("معرفتش أجهز فولدر البيانات: الديسك ده للقراية بس");
    tk::replace_message_box(previous);
    EXPECT_TRUE(boxes.empty()) << "no window could be opened";
    // Read with no further wait, so the call must have been handled by the time tell_start_failure
    // returns.
    EXPECT_EQ(service.received(), (std::vector<std::string>{"Notify", "example.brelvane.Quillnest", "غلط",
                                                             "معرفتش أجهز فولدر البيانات: الديسك ده للقراية بس"}));
}

}  // namespace
