#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>

#include "platform/window/file_chooser.hpp"
#include "platform/process.hpp"
#include "platform/notify/session_bus_linux.hpp"

namespace platform {
namespace {

// The chosen paths, empty when the person cancelled; nullopt when this chooser could not
// be shown, so the next one is tried.
using Choice = std::optional<std::vector<std::string>>;

constexpr const char* PORTAL = "org.freedesktop.portal.Desktop";
constexpr const char* PORTAL_PATH = "/org/freedesktop/portal/desktop";
constexpr const char* FILE_CHOOSER = "org.freedesktop.portal.FileChooser";
// A running portal answers at once; a missing one must not keep the person waiting long.
constexpr int PORTAL_CALL_MS = 5000;
// The first version of the portal's chooser that chooses folders.
constexpr guint32 FOLDER_VERSION = 3;
constexpr guint32 RESPONSE_CHOSEN = 0;

constexpr const char* CHOOSER_PROGRAM = "zenity";
// Between several chosen paths: absolute paths as GTK gives them never hold two slashes
// in a row, while any single byte but NUL may stand in a file name.
constexpr const char* PATH_SEPARATOR = "//";
// The person may leave the chooser open for a long time; a day is "never answered".
constexpr auto PROGRAM_LIMIT = std::chrono::hours(24);

// "*.pdf" -> "*.[pP][dD][fF]": GTK matches patterns letter case by letter case, and files
// from other systems often end in ".PDF". Patterns with brackets of their own stay.
std::string any_case(const std::string& pattern)
{
    if (pattern.find('[') != std::string::npos)
        return pattern;
    std::string out;
    for (const char c : pattern) {
        const char lower = g_ascii_tolower(c);
        const char upper = g_ascii_toupper(c);
        if (lower == upper)
            out += c;
        else
            out += std::string{'[', lower, upper, ']'};
    }
    return out;
}

// The thread's own main context: the portal's signals are handled only where this thread
// waits for them, never in a loop of someone else's.
class OwnContext {
public:
    OwnContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
    ~OwnContext()
    {
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }
    OwnContext(const OwnContext&) = delete;
    OwnContext& operator=(const OwnContext&) = delete;
    GMainContext* get() const { return context_; }

private:
    GMainContext* context_;
};

struct PortalReply {
    bool ended = false;
    bool answered = false;  // the chooser's Response came, rather than the portal going
    guint32 response = 2;
    std::vector<std::string> paths;
};

std::vector<std::string> local_paths(GVariant* results)
{
    std::vector<std::string> paths;
    const gchar** uris = nullptr;
    if (!g_variant_lookup(results, "uris", "^a&s", &uris))
        return paths;
    for (const gchar** uri = uris; *uri; ++uri) {
        // GIO undoes the %-escapes, so Arabic and spaced names come out as they are on disk.
        std::unique_ptr<GFile, ObjectUnref> file(g_file_new_for_uri(*uri));
        if (char* path = g_file_get_path(file.get())) {
            paths.emplace_back(path);
            g_free(path);
        }
    }
    g_free(uris);
    return paths;
}

void on_response(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                 gpointer data)
{
    auto& reply = *static_cast<PortalReply*>(data);
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &reply.response, &results);
    Variant owned(results);
    reply.paths = local_paths(results);
    reply.answered = true;
    reply.ended = true;
}

void on_portal_gone(GDBusConnection*, const gchar*, gpointer data)
{
    static_cast<PortalReply*>(data)->ended = true;
}

// Hears the Response signal of one request for as long as it lives.
class ResponseListener {
public:
    ResponseListener(GDBusConnection* bus, const std::string& request_path, PortalReply& reply)
        : bus_(bus),
          id_(g_dbus_connection_signal_subscribe(bus, PORTAL, "org.freedesktop.portal.Request", "Response",
                                                 request_path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                 on_response, &reply, nullptr))
    {
    }
    ~ResponseListener() { g_dbus_connection_signal_unsubscribe(bus_, id_); }
    ResponseListener(const ResponseListener&) = delete;
    ResponseListener& operator=(const ResponseListener&) = delete;

private:
    GDBusConnection* bus_;
    guint id_;
};

// Ends the wait when the portal leaves the bus, so a crashed portal never hangs the chooser.
class PortalWatch {
public:
    PortalWatch(GDBusConnection* bus, PortalReply& reply)
        : id_(g_bus_watch_name_on_connection(bus, PORTAL, G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr, on_portal_gone,
                                             &reply, nullptr))
    {
    }
    ~PortalWatch() { g_bus_unwatch_name(id_); }
    PortalWatch(const PortalWatch&) = delete;
    PortalWatch& operator=(const PortalWatch&) = delete;

private:
    guint id_;
};

std::optional<guint32> portal_version(GDBusConnection* bus)
{
    GError* error = nullptr;
    Variant reply(g_dbus_connection_call_sync(bus, PORTAL, PORTAL_PATH, "org.freedesktop.DBus.Properties", "Get",
                                              g_variant_new("(ss)", FILE_CHOOSER, "version"), G_VARIANT_TYPE("(v)"),
                                              G_DBUS_CALL_FLAGS_NONE, PORTAL_CALL_MS, nullptr, &error));
    Error owned(error);
    if (!reply)
        return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(reply.get(), "(v)", &value);
    Variant version(value);
    if (!g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32))
        return std::nullopt;
    return g_variant_get_uint32(value);
}

std::string next_token()
{
    static std::atomic<unsigned> count{0};
    return "quillnest_" + std::to_string(getpid()) + "_" + std::to_string(++count);
}

// Where the portal puts the request: known before the call, so its answer cannot come
// before anyone listens.
std::string request_path(GDBusConnection* bus, const std::string& token)
{
    std::string sender = g_dbus_connection_get_unique_name(bus);
    sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return std::string(PORTAL_PATH) + "/request/" + sender + "/" + token;
}

std::string parent_window(std::uintptr_t id)
{
    if (id == 0)
        return "";
    char name[32];
    g_snprintf(name, sizeof name, "x11:%lx", static_cast<unsigned long>(id));
    return name;
}

GVariant* filters_of(const std::vector<FileFilter>& filters)
{
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a(sa(us))"));
    for (const FileFilter& filter : filters) {
        GVariantBuilder patterns;
        g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
        for (const std::string& pattern : filter.patterns)
            g_variant_builder_add(&patterns, "(us)", 0u, any_case(pattern).c_str());
        g_variant_builder_add(&all, "(sa(us))", filter.name.c_str(), &patterns);
    }
    return g_variant_builder_end(&all);
}

GVariant* portal_options(const ChooserRequest& request, const std::string& token)
{
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    if (request.kind == ChooserKind::folder)
        g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(TRUE));
    if (request.multiple && request.kind == ChooserKind::open_file)
        g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(TRUE));
    if (!request.filters.empty())
        g_variant_builder_add(&options, "{sv}", "filters", filters_of(request.filters));
    if (request.kind == ChooserKind::save_file && !request.file_name.empty())
        g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(request.file_name.c_str()));
    if (!request.folder.empty())
        g_variant_builder_add(&options, "{sv}", "current_folder", g_variant_new_bytestring(request.folder.c_str()));
    return g_variant_builder_end(&options);
}

Choice portal_choice(const ChooserRequest& request)
{
    OwnContext context;
    Connection bus = session_bus();
    if (!bus)
        return std::nullopt;
    const std::optional<guint32> version = portal_version(bus.get());
    if (!version || (request.kind == ChooserKind::folder && *version < FOLDER_VERSION))
        return std::nullopt;

    const std::string token = next_token();
    const std::string expected = request_path(bus.get(), token);
    PortalReply reply;
    std::optional<ResponseListener> listener(std::in_place, bus.get(), expected, reply);
    const PortalWatch watch(bus.get(), reply);
    GError* error = nullptr;
    Variant handle(g_dbus_connection_call_sync(
        bus.get(), PORTAL, PORTAL_PATH, FILE_CHOOSER, request.kind == ChooserKind::save_file ? "SaveFile" : "OpenFile",
        g_variant_new("(ss@a{sv})", parent_window(request.parent).c_str(), request.title.c_str(),
                      portal_options(request, token)),
        G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, PORTAL_CALL_MS, nullptr, &error));
    Error owned(error);
    if (!handle)
        return std::nullopt;
    const gchar* path = nullptr;
    g_variant_get(handle.get(), "(&o)", &path);
    // Portals older than the handle_token option name the request their own way.
    if (path != expected)
        listener.emplace(bus.get(), path, reply);

    while (!reply.ended)
        g_main_context_iteration(context.get(), TRUE);
    // A portal that went away without answering showed nothing: the next chooser is tried.
    if (!reply.answered)
        return std::nullopt;
    // "Cancelled" (1) and "ended some other way" (2, what the GTK chooser answers to Escape
    // or its window being closed) are both the person's no.
    if (reply.response != RESPONSE_CHOSEN)
        return std::vector<std::string>{};
    return reply.paths;
}

std::vector<std::string> program_args(const ChooserRequest& request)
{
    std::vector<std::string> args{"--file-selection", "--title=" + request.title};
    if (request.kind == ChooserKind::folder)
        args.push_back("--directory");
    if (request.kind == ChooserKind::save_file) {
        args.push_back("--save");
        args.push_back("--confirm-overwrite");
    }
    if (request.multiple && request.kind == ChooserKind::open_file) {
        args.push_back("--multiple");
        args.push_back(std::string("--separator=") + PATH_SEPARATOR);
    }
    // A folder ends in "/" so the chooser opens inside it.
    if (!request.folder.empty())
        args.push_back("--filename=" + request.folder + "/" + request.file_name);
    else if (!request.file_name.empty())
        args.push_back("--filename=" + request.file_name);
    for (const FileFilter& filter : request.filters) {
        std::string line = "--file-filter=" + filter.name + " |";
        for (const std::string& pattern : filter.patterns)
            line.append(" ").append(any_case(pattern));
        args.push_back(line);
    }
    return args;
}

std::vector<std::string> split_paths(std::string printed)
{
    if (!printed.empty() && printed.back() == '\n')
        printed.pop_back();
    std::vector<std::string> paths;
    const std::string separator = PATH_SEPARATOR;
    for (std::size_t start = 0; !printed.empty();) {
        const std::size_t end = printed.find(separator, start);
        paths.push_back(printed.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + separator.size();
    }
    return paths;
}

Choice program_choice(const ChooserRequest& request)
{
    const ProcessResult run = run_captured(CHOOSER_PROGRAM, program_args(request), "", PROGRAM_LIMIT);
    if (!run.started)
        return std::nullopt;
    if (run.exit_code == 0)
        return split_paths(run.out);
    // 1: cancelled or closed; a chooser left open for a day counts as cancelled too.
    if (run.exit_code == 1 || run.timed_out)
        return std::vector<std::string>{};
    return std::nullopt;
}

}  // namespace

ChooserAnswer choose_with_desktop(const ChooserRequest& request)
{
    for (Choice (*chooser)(const ChooserRequest&) : {portal_choice, program_choice})
        if (Choice paths = chooser(request))
            return {true, std::move(*paths)};
    return {};
}

}  // namespace platform
