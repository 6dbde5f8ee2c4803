#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/text/command_line.hpp"
#include "platform/window/bidi.hpp"
#include "platform/window/desktop.hpp"
#include "platform/notify/notify.hpp"
#include "platform/process.hpp"
#include "platform/spawn_posix.hpp"
#include "platform/unique_fd_posix.hpp"
#include "platform/text/utf8_path.hpp"

extern char** environ;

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

// Reads `fd` until "granted" (true), another word or its end (false), or `deadline`.
// With a `launcher`, its failing before an answer counts as refused; it is reaped here.
bool read_answer(int fd, std::chrono::steady_clock::time_point deadline, pid_t launcher = -1)
{
    std::string answer;
    bool launcher_running = launcher > 0;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 200)));
        if (ready > 0 && (p.revents & POLLIN)) {
            char buffer[64];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                answer.append(buffer, static_cast<size_t>(got));
                if (answer.size() >= 7)
                    break;
                continue;
            }
        }
        if (ready > 0 && (p.revents & POLLHUP))
            break;  // every writer is gone, with no more to say
        if (launcher_running) {
            int status = 0;
            if (waitpid(launcher, &status, WNOHANG) == launcher) {
                launcher_running = false;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    break;
            }
        }
    }
    if (launcher_running)
        reap_later(launcher);
    return answer.rfind("granted", 0) == 0;
}

// A FIFO in a private folder of its own, removed with it.
class TempFifo {
public:
    TempFifo()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "quillnest-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            return;
        folder_ = folder;
        if (mkfifo(path().c_str(), 0600) != 0)
            folder_.clear();
    }
    ~TempFifo()
    {
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    TempFifo(const TempFifo&) = delete;
    TempFifo& operator=(const TempFifo&) = delete;
    bool ok() const { return !folder_.empty(); }
    std::string path() const { return folder_ + "/answer"; }

private:
    std::string folder_;
};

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

void show_in_folder(const std::string& path)
{
    const std::string absolute = utf8_string(std::filesystem::absolute(fs_path(path)).lexically_normal());
    if (ask_file_manager(file_uri(absolute)))
        return;
    launch_default(file_uri(utf8_string(fs_path(absolute).parent_path())));
}

void open_path(const std::string& path)
{
    launch_default(file_uri(utf8_string(std::filesystem::absolute(fs_path(path)))));
}

bool recycle(const std::string& path)
{
    GPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GErrorHolder e;
    return g_file_trash(file.get(), nullptr, &e.error);
}

bool is_admin()
{
    return geteuid() == 0;
}

bool run_as_admin(const std::string& program, const std::string& parameters)
{
    // pkexec runs one program with its arguments; the parameters are one shell-free text
    // of words, split as a command line would be.
    gint argc = 0;
    gchar** argv = nullptr;
    std::vector<std::string> args{"pkexec", "/bin/sh", "-c", "printf granted; exec \"$0\" \"$@\" </dev/null >/dev/null 2>&1",
                                  program};
    if (!parameters.empty()) {
        if (!g_shell_parse_argv(parameters.c_str(), &argc, &argv, nullptr))
            return false;
        args.insert(args.end(), argv, argv + argc);
        g_strfreev(argv);
    }
    // The elevated shell says "granted" just before it becomes the program: pkexec ends
    // without a word when the prompt is refused or the program cannot be started.
    Pipe answer;
    if (!answer.ok())
        return false;
    const pid_t pid = spawn_in_own_session(args, answer.write.get());
    answer.write.close();
    const bool granted = pid > 0 && read_answer(answer.read.get(), std::chrono::steady_clock::time_point::max());
    if (pid > 0)
        reap_later(pid);
    return granted;
}

bool admin_cmd(const std::string& command, bool keep_open)
{
    std::vector<std::string> terminal = terminal_prefix();
    if (terminal.empty())
        return false;
    TempFifo answer;
    if (!answer.ok())
        return false;
    // The terminal's shell asks pkexec; the elevated shell writes "granted" to the FIFO
    // before the command, the user's shell "refused" when pkexec fails or the window is
    // closed at the prompt. Opened read-write, the FIFO never blocks a writer.
    static const std::string outer =
        "trap 'printf refused 1<>\"$2\"; exit 1' HUP TERM; pkexec /bin/sh -c \"$1\" sh \"$2\" \"$3\" \"$4\" || "
        "printf refused 1<>\"$2\"";
    static const std::string inner =
        "printf granted 1<>\"$1\"; eval \"$2\"; echo; echo '===== خلص - تقدر تقفل الشباك ده ====='; "
        "if [ \"$3\" = keep ]; then read _; fi";  // waits for Enter rather than leaving a root shell behind
    terminal.insert(terminal.end(), {"/bin/sh", "-c", outer, "sh", inner, answer.path(), command, keep_open ? "keep" : "close"});
    const UniqueFd fd(open(answer.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return false;
    const pid_t pid = spawn_in_own_session(terminal, -1);
    // A terminal that hands its window to a server ends at once, so its window closing
    // cannot be seen from here: past this long, an unanswered prompt counts as refused.
    return pid > 0 && read_answer(fd.get(), std::chrono::steady_clock::now() + std::chrono::minutes(10), pid);
}

bool toolkit_needs_display_order()
{
    return true;
}

bool tell_without_window(const std::string& title, const std::string& text)
{
    return notify(title, text);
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
