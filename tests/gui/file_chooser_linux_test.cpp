// The desktop's chooser behind the picker rows: the real XDG desktop portal with its GTK
// chooser on a private session bus, typed into with xdotool; a stand-in GTK chooser
// program where the bus has no portal.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "gui/x11_probe.hpp"
#include "helpers/window/form.hpp"
#include "platform/window/file_chooser.hpp"
#include "platform/notify/session_bus_linux.hpp"
#include "support/files.hpp"
#include "tk/dialogs.hpp"

namespace {

using namespace std::chrono_literals;

std::string output_of(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// A session bus of the test's own, ended with it: with the desktop's services started on
// demand, or, given a configuration file, only what that file allows.
class PrivateBus {
public:
    explicit PrivateBus(const std::string& config = "")
    {
        const std::string lines = output_of("dbus-daemon --fork --print-address=1 --print-pid=1 " +
                                            (config.empty() ? std::string("--session") : "--config-file=" + config));
        const std::size_t end = lines.find('\n');
        if (end == std::string::npos)
            return;
        address_ = lines.substr(0, end);
        pid_ = std::atoi(lines.c_str() + end + 1);
    }
    ~PrivateBus() { end(); }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    const std::string& address() const { return address_; }
    // The services the bus started end with it, and are waited for: the document portal,
    // leaving, would keep its folder in a home the test then cannot remove.
    void end()
    {
        if (pid_ <= 0)
            return;
        std::system(("kill " + std::to_string(pid_)).c_str());
        pid_ = 0;
        const std::vector<pid_t> services = started_by_this_bus();
        for (pid_t service : services)
            ::kill(service, SIGTERM);
        for (pid_t service : services)
            for (int i = 0; i < 100 && running(service); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

private:
    // The processes the bus started: they were given its address.
    std::vector<pid_t> started_by_this_bus() const
    {
        const std::string mark = "DBUS_SESSION_BUS_ADDRESS=" + address_ + '\0';
        std::vector<pid_t> found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream environment(entry.path() / "environ", std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(environment)), std::istreambuf_iterator<char>());
            if (text.find(mark) != std::string::npos && std::stoi(name) != getpid())
                found.push_back(std::stoi(name));
        }
        return found;
    }
    static bool running(pid_t pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t state = line.rfind(") ");
        return state != std::string::npos && line[state + 2] != 'Z';
    }

    std::string address_;
    int pid_ = 0;
};

// A bus where nothing is started on demand: no portal answers there.
const char* BARE_BUS = R"(<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Stands in for the GTK chooser program: writes its arguments, one a line, beside itself,
// waits the seconds in the delay file if there is one, prints the answer file and ends
// with the status in the status file.
const char* STAND_IN = R"sh(#!/bin/sh
here=$(dirname "$0")
printf '%s\n' "$@" > "$here/argv"
[ -f "$here/delay" ] && sleep "$(cat "$here/delay")"
cat "$here/answer"
exit $(cat "$here/status")
)sh";

class DesktopChooser : public test::TkTest {
protected:
    DesktopChooser()
    {
        std::filesystem::create_directories(bin);
        test::write_file(bin + "/zenity", STAND_IN);
        std::filesystem::permissions(bin + "/zenity", std::filesystem::perms::owner_all);
        answer("", 1);
    }

    void answer(const std::string& printed, int status)
    {
        test::write_file(bin + "/answer", printed);
        test::write_file(bin + "/status", std::to_string(status));
    }
    std::vector<std::string> stand_in_args()
    {
        std::vector<std::string> args;
        std::string line;
        for (const char c : test::read_file(bin + "/argv")) {
            if (c != '\n') {
                line += c;
                continue;
            }
            args.push_back(line);
            line.clear();
        }
        return args;
    }

    // A bus that starts the real portal on demand, with what it hands the portal: the
    // display, a GNOME desktop (so the GTK side is chosen) and a home of its own for its
    // recent files.
    std::unique_ptr<PrivateBus> portal_bus()
    {
        test::ScopedEnv home("HOME", dir.path().c_str());
        return std::make_unique<PrivateBus>();
    }
    test::ScopedEnv desktop{"XDG_CURRENT_DESKTOP", "GNOME"};
    test::ScopedEnv no_accessibility{"NO_AT_BRIDGE", "1"};

    // The "اختار" button of the last row in `page`.
    std::string button_of(tk::Widget& page)
    {
        return root->interp().split_list(root->interp().call({"pack", "slaves", page.children().back()->path()}))[0];
    }

    test::TempDir dir;
    const std::string bin = dir / "bin";
    test::ScopedEnv path{"PATH", (bin + ":" + std::getenv("PATH")).c_str()};
};

bool portal_answers(const std::string& address)
{
    test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", address.c_str());
    platform::Connection bus = platform::session_bus();
    if (!bus)
        return false;
    // The first call starts the portal and its GTK side: it may take a while on a busy machine.
    GError* error = nullptr;
    platform::Variant version(g_dbus_connection_call_sync(
        bus.get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Properties",
        "Get", g_variant_new("(ss)", "org.freedesktop.portal.FileChooser", "version"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 60000, nullptr, &error));
    platform::Error owned(error);
    return version != nullptr;
}

struct Typed {
    std::uintptr_t window = 0;
    std::uintptr_t transient_for = 0;
    bool chose = false;
};

// Waits for the chooser titled `title`, then answers it as a person would: alt+Home to
// leave the list of recent files (where a typed folder cannot be chosen), ctrl+L for the
// location field, the path from the clipboard (xdotool's typing drops Arabic letters on a
// busy machine), Return; keeps `picture` of the chooser before the Return. `chose` tells
// whether the chooser went away after it.
Typed answer_chooser(const std::string& title, const std::string& picture)
{
    Typed typed;
    const std::string find = "xdotool search --sync --onlyvisible --name '^" + title + "$'";
    const std::string find_now = "xdotool search --onlyvisible --name '^" + title + "$'";
    typed.window = std::strtoull(output_of("timeout 60 " + find + " | head -n 1").c_str(), nullptr, 10);
    if (typed.window == 0)
        return typed;
    typed.transient_for = test::x11_transient_for(typed.window);
    std::system(("xdotool windowfocus --sync " + std::to_string(typed.window) +
                 " && sleep 0.5 && xdotool key alt+Home && sleep 0.5 && xdotool key ctrl+l && sleep 0.3 &&"
                 " xdotool key ctrl+a ctrl+v && sleep 0.6")
                    .c_str());
    std::filesystem::create_directories(ARTIFACTS_DIR);
    std::system(("import -window root " + std::string(ARTIFACTS_DIR) + "/" + picture).c_str());
    std::system("xdotool key Return");
    typed.chose = std::system(("for i in $(seq 100); do " + find_now + " >/dev/null || exit 0; sleep 0.2; done; exit 1").c_str()) == 0;
    return typed;
}

TEST_F(DesktopChooser, RealPortalGivesTheRowsTheArabicPathsGiven)
{
    const std::string folder = dir / "الصور العائلية";
    const std::string file = folder + "/تقرير 100% نهائي.pdf";
    std::filesystem::create_directories(folder);
    test::write_file(file, "%PDF-1.4\n");

    std::unique_ptr<PrivateBus> bus = portal_bus();
    ASSERT_FALSE(bus->address().empty()) << "dbus-daemon did not start";
    ASSERT_TRUE(portal_answers(bus->address())) << "xdg-desktop-portal did not start on the private bus";
    test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str());

    tk::ttk::Frame& page = root->add<tk::ttk::Frame>();
    page.pack();
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped .") == "1"; }, 5s)) << "the window shows";
    const std::uintptr_t frame = std::stoull(root->interp().call({"wm", "frame", "."}), nullptr, 16);
    struct Case {
        tk::StringVar& row;
        std::string title;
        std::string path;
        std::string picture;
    };
    const std::vector<Case> cases = {
        {helpers::pick_file_row(page, "ملف PDF:", {{"PDF", "*.pdf"}}), "اختار ملف", file, "file_chooser_portal_file.png"},
        {helpers::pick_folder_row(page, "الفولدر المهم:"), "اختار فولدر", folder, "file_chooser_portal_folder.png"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string button = root->interp().split_list(
            root->interp().call({"pack", "slaves", page.children()[i]->path()}))[0];
        // While the chooser is open the window keeps handling its events, and takes no clicks.
        eval("set ::ticks 0; set ::busy {}; proc tick {} {incr ::ticks; lappend ::busy [tk busy status .]; "
             "set ::tick [after 50 tick]}; set ::tick [after 50 tick]");
        root->interp().call({"clipboard", "clear"});
        root->interp().call({"clipboard", "append", "--", c.path});
        Typed typed;
        std::thread person([&] {
            typed = answer_chooser(c.title, c.picture);
            if (!typed.chose)
                bus->end();  // the portal leaves with the bus: the wait ends, the stand-in cancels
        });
        root->interp().call({button, "invoke"});
        person.join();
        eval("after cancel $::tick");

        ASSERT_NE(typed.window, 0u) << c.title << ": the portal's chooser did not show";
        ASSERT_TRUE(typed.chose) << c.title << ": the chooser did not take the path";
        EXPECT_EQ(c.row.get(), c.path);
        EXPECT_EQ(typed.transient_for, frame) << "the chooser belongs to the program's window";
        EXPECT_GE(std::stoi(eval("set ::ticks")), 10);
        EXPECT_EQ(eval("lsort -unique $::busy"), "1");
        EXPECT_EQ(eval("tk busy status ."), "0") << "the window takes clicks again";
    }
    EXPECT_FALSE(test::exists(bin + "/argv")) << "the portal answered, the program was not needed";
}

// Escape in the GTK chooser ends the portal's request "some other way": still the
// person's no, after which no other chooser opens.
TEST_F(DesktopChooser, EscapeInThePortalsChooserIsACancel)
{
    std::unique_ptr<PrivateBus> bus = portal_bus();
    ASSERT_TRUE(portal_answers(bus->address())) << "xdg-desktop-portal did not start on the private bus";
    test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus->address().c_str());
    tk::ttk::Frame& page = root->add<tk::ttk::Frame>();
    page.pack();
    tk::StringVar& folder = helpers::pick_folder_row(page, "الفولدر المهم:");
    folder.set("/home/sara/الصور");
    std::uintptr_t shown = 0;
    std::thread person([&] {
        shown = std::strtoull(
            output_of("timeout 60 xdotool search --sync --onlyvisible --name '^اختار فولدر$' | head -n 1").c_str(),
            nullptr, 10);
        if (shown == 0) {
            bus->end();
            return;
        }
        std::system(("xdotool windowfocus --sync " + std::to_string(shown) + " && sleep 0.5 && xdotool key Escape")
                        .c_str());
    });
    root->interp().call({button_of(page), "invoke"});
    person.join();
    ASSERT_NE(shown, 0u) << "the portal's chooser did not show";
    EXPECT_EQ(folder.get(), "/home/sara/الصور");
    EXPECT_FALSE(test::exists(bin + "/argv")) << "no other chooser after the person's no";
}

TEST_F(DesktopChooser, WithoutAPortalTheChooserProgramAnswers)
{
    test::write_file(dir / "bare_bus.conf", BARE_BUS);
    PrivateBus bus(dir / "bare_bus.conf");
    ASSERT_FALSE(bus.address().empty()) << "dbus-daemon did not start";
    test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
    tk::ttk::Frame& page = root->add<tk::ttk::Frame>();

    // The folder row: the program's answer, then a cancel that leaves the row as it was.
    tk::StringVar& folder = helpers::pick_folder_row(page, "الفولدر المهم:");
    answer("/home/sara/الصور العائلية\n", 0);
    root->interp().call({button_of(page), "invoke"});
    EXPECT_EQ(folder.get(), "/home/sara/الصور العائلية");
    const std::vector<std::string> args = stand_in_args();
    EXPECT_EQ(args, (std::vector<std::string>{"--file-selection", "--title=اختار فولدر", "--directory"}));
    answer("", 1);
    root->interp().call({button_of(page), "invoke"});
    EXPECT_EQ(folder.get(), "/home/sara/الصور العائلية");

    struct Case {
        const char* what;
        const char* command;
        tk::Options options;
        std::string printed;
        std::vector<std::string> paths;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"a file of the type list", "tk_getOpenFile", {{"-filetypes", tk::List{{tk::List{{"PDF", "*.pdf"}}}}}},
         "/tmp/ملف.PDF\n", {"/tmp/ملف.PDF"},
         {"--file-selection", "--title=اختار ملف", "--file-filter=PDF | *.[pP][dD][fF]"}},
        {"a type list written as Tcl text, with extensions as Tk takes them", "tk_getOpenFile",
         {{"-filetypes", "{PDF .pdf} {{كل الملفات} *}"}}, "/tmp/a.pdf\n", {"/tmp/a.pdf"},
         {"--file-selection", "--title=اختار ملف", "--file-filter=PDF | *.[pP][dD][fF]", "--file-filter=كل الملفات | *"}},
        {"several files, the paths in a Tcl list", "tk_getOpenFile", {{"-multiple", 1}, {"-title", "ملفات PDF"}},
         "/tmp/a b/ملف 1.pdf///tmp/{x}.pdf\n", {"/tmp/a b/ملف 1.pdf", "/tmp/{x}.pdf"},
         {"--file-selection", "--title=ملفات PDF", "--multiple", "--separator=//"}},
        {"a saved name gets the default extension", "tk_getSaveFile",
         {{"-defaultextension", ".pdf"}, {"-initialdir", "/tmp/d"}, {"-initialfile", "ناتج"}}, "/tmp/d/ناتج\n",
         {"/tmp/d/ناتج.pdf"},
         {"--file-selection", "--title=احفظ باسم", "--save", "--confirm-overwrite", "--filename=/tmp/d/ناتج"}},
        {"a line break inside a name stays", "tk_getOpenFile", {}, "/tmp/two\nlines.pdf\n", {"/tmp/two\nlines.pdf"},
         {"--file-selection", "--title=اختار ملف"}},
    };
    for (const Case& c : cases) {
        answer(c.printed, 0);
        const std::string result = tk::file_dialog(page, c.command, c.options);
        if (c.paths.size() > 1)
            EXPECT_EQ(root->interp().split_list(result), c.paths) << c.what;
        else
            EXPECT_EQ(result, c.paths.front()) << c.what;
        EXPECT_EQ(stand_in_args(), c.args) << c.what;
    }
}

TEST_F(DesktopChooser, ClosingTheWindowEndsTheWait)
{
    test::write_file(dir / "bare_bus.conf", BARE_BUS);
    PrivateBus bus(dir / "bare_bus.conf");
    test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str());
    tk::Toplevel& window = root->add<tk::Toplevel>();
    helpers::pick_folder_row(window, "الفولدر المهم:");
    answer("/home/sara\n", 0);
    test::write_file(bin + "/delay", "5");
    eval("after 300 {destroy " + window.path() + "}");
    const auto start = std::chrono::steady_clock::now();
    root->interp().call({button_of(window), "invoke"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s) << "the chooser's answer is not waited for";
    EXPECT_EQ(eval("tk busy status ."), "0");
}

TEST(DesktopChooserPlatform, NoPortalAndNoProgramLeavesItToTheToolkit)
{
    test::TempDir empty;
    test::ScopedEnv session("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    test::ScopedEnv path("PATH", empty.path().c_str());
    EXPECT_FALSE(platform::choose_with_desktop({}).shown);
}

}  // namespace
