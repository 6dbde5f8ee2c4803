#include <gio/gio.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/command_line.hpp"
#include "platform/bidi.hpp"
#include "platform/desktop.hpp"
#include "platform/process.hpp"
#include "platform/utf8_path.hpp"

namespace platform {
namespace {

struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
};

std::string file_uri(const std::string& path)
{
    GPtr<GFile> file(g_file_new_for_path(path.c_str()));
    char* uri = g_file_get_uri(file.get());
    std::string text = uri ? uri : "";
    g_free(uri);
    return text;
}

void launch_default(const std::string& uri)
{
    GErrorHolder e;
    if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &e.error))
        throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory),
                                e.error ? e.error->message : uri);
}

// The file managers' D-Bus interface: one call selects the item in its folder.
bool ask_file_manager(const std::string& uri)
{
    GErrorHolder e;
    GPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e.error));
    if (!bus)
        return false;
    const char* uris[] = {uri.c_str(), nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &e.error);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

// A terminal emulator of the desktop, with the flag that runs a command in it.
std::vector<std::string> terminal_prefix()
{
    for (const char* candidate : {"x-terminal-emulator", "gnome-terminal", "konsole", "xfce4-terminal", "xterm"}) {
        const ProcessResult found = run_captured("/bin/sh", {"-c", "command -v \"$1\"", "sh", candidate});
        if (found.exit_code == 0 && !found.out.empty())
            return {candidate, std::string(candidate) == "gnome-terminal" ? "--" : "-e"};
    }
    return {};
}

}  // namespace

void native_open_in_browser(const std::string& url)
{
    // GIO's default handler for the scheme: the desktop's browser, started without a shell.
    try {
        launch_default(url);
    } catch (const std::system_error&) {
    }
}

void dpi_aware() {}

void show_in_file_manager(const std::string& path)
{
    const std::string absolute = utf8_string(std::filesystem::absolute(fs_path(path)).lexically_normal());
    if (ask_file_manager(file_uri(absolute)))
        return;
    launch_default(file_uri(utf8_string(fs_path(absolute).parent_path())));
}

void open_with_default(const std::string& path)
{
    launch_default(file_uri(utf8_string(std::filesystem::absolute(fs_path(path)))));
}

bool move_to_trash(const std::string& path)
{
    GPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GErrorHolder e;
    return g_file_trash(file.get(), nullptr, &e.error);
}

bool is_admin()
{
    return geteuid() == 0;
}

bool run_elevated(const std::string& program, const std::string& parameters)
{
    // pkexec runs one program with its arguments; the parameters are one shell-free text
    // of words, split as a command line would be.
    gint argc = 0;
    gchar** argv = nullptr;
    std::vector<std::string> args{program};
    if (!parameters.empty()) {
        if (!g_shell_parse_argv(parameters.c_str(), &argc, &argv, nullptr))
            return false;
        args.insert(args.end(), argv, argv + argc);
        g_strfreev(argv);
    }
    try {
        start_detached("pkexec", args);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool run_elevated_console(const std::string& command, bool keep_open)
{
    std::vector<std::string> terminal = terminal_prefix();
    if (terminal.empty())
        return false;
    std::string script = command + "; echo; echo '===== خلص - تقدر تقفل الشباك ده ====='";
    if (keep_open)  // the window waits for Enter rather than leaving a root shell behind
        script += "; read _";
    terminal.insert(terminal.end(), {"pkexec", "/bin/sh", "-c", script});
    try {
        start_detached(terminal[0], std::vector<std::string>(terminal.begin() + 1, terminal.end()));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool toolkit_needs_display_order()
{
    return true;
}

bool tell_without_window(const std::string& title, const std::string& text)
{
    // The desktop's notification service, org.freedesktop.Notifications, on the session bus.
    GErrorHolder e;
    GPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &e.error));
    if (!bus)
        return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
        "Notify",
        g_variant_new("(susssasa{sv}i)", "", 0u, "dialog-error", title.c_str(), text.c_str(), nullptr, nullptr, -1),
        nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &e.error);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

bool toolkit_dialogs_are_the_systems()
{
    return false;
}

bool message_beep()
{
    return false;
}

}  // namespace platform
