// A daily run that went wrong tells the person through the desktop's notification service:
// a private D-Bus session with a listener that plays that service.

#include <sys/stat.h>

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "support/files.hpp"
#include "tools_files/backup/daily/failure_notice.hpp"

namespace {

using namespace std::chrono_literals;

// One Notify call as the service received it; desktop_entry comes from the hints and is empty when
// that hint was not sent.
struct Notice {
    std::string app, icon, desktop_entry, title, body;
};

// Describes just the two methods that on_call answers. GDBus turns away calls whose arguments do
// not fit this description, so the argument types here and the format string in on_call must be
// changed together.
constexpr const char* SERVICE_XML = R"(<node><interface name="org.freedesktop.Notifications">
<method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
<arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
<arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
<method name="GetCapabilities"><arg type="as" direction="out"/></method>
</interface></node>)";

// The notification service on a bus of its own; it answers on the thread that calls pump().
class Listener {
public:
    // Starts a bus, connects to it, registers the object and only then asks for the service's
    // name, so that no client can find the name before something answers behind it. It throws when
    // there is no address or no name, since no notice could arrive then.
    Listener()
    {
        const std::string printed = dir_ / "address";
        daemon_ = std::make_unique<test::Child>(
            "dbus-daemon", std::vector<std::string>{"--session", "--nofork", "--nopidfile", "--print-address"}, printed);
        // At most 100 waits of 50 ms, about five seconds. The address is taken only once its line
        // has ended, because a read while the daemon is writing could return half of it.
        for (int i = 0; i < 100 && address_.empty(); ++i) {
            std::this_thread::sleep_for(50ms);
            const std::string text = test::exists(printed) ? test::read_file(printed) : "";
            if (text.find('\n') != std::string::npos)
                address_ = text.substr(0, text.find('\n'));
        }
        if (address_.empty())
            throw std::runtime_error("dbus-daemon gave no address");
        // GDBus delivers calls to an object on the context that was the thread's default when it
        // was registered. With a context of its own pushed around the registration, on_call runs
        // only while while_running turns that context.
        context_ = g_main_context_new();
        g_main_context_push_thread_default(context_);
        bus_ = g_dbus_connection_new_for_address_sync(
            address_.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(SERVICE_XML, nullptr);
        static const GDBusInterfaceVTable vtable = {&Listener::on_call, nullptr, nullptr, {}};
        g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications", node->interfaces[0], &vtable, this,
                                          nullptr, nullptr);
        // The registration holds its own reference to the interface, so the parsed description can
        // go.
        g_dbus_node_info_unref(node);
        GVariant* owned = g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                                      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        g_main_context_pop_thread_default(context_);
        if (!owned)
            throw std::runtime_error("could not own the notification service's name");
        g_variant_unref(owned);
    }
    // The body runs before any member is destroyed, so the connection is let go while daemon_ is
    // still held, and before the context that its calls are delivered on.
    ~Listener()
    {
        if (bus_)
            g_object_unref(bus_);
        g_main_context_unref(context_);
    }

    const std::string& address() const { return address_; }

    // Runs `work` on another thread while answering calls here; then a moment more for late ones.
    void while_running(const std::function<void()>& work)
    {
        // Read here while the worker sets it, hence atomic. notices needs no lock, because on_call
        // fills it on this thread and not on the worker's.
        std::atomic<bool> done = false;
        std::thread worker([&] {
            work();
            done = true;
        });
        // FALSE keeps each iteration from blocking: it handles what is waiting and returns. The
        // loop therefore notices done within about 5 ms even when no call comes in.
        auto answer = [this] {
            while (g_main_context_iteration(context_, FALSE)) {
            }
            std::this_thread::sleep_for(5ms);
        };
        while (!done)
            answer();
        worker.join();
        // 20 rounds of 5 ms give about a tenth of a second to a notice sent just before the work
        // ended.
        for (int i = 0; i < 20; ++i)
            answer();
    }

    std::vector<Notice> notices;
    /// What GetCapabilities answers; nothing for a service that answers it with an error.
    std::optional<std::vector<std::string>> capabilities = std::vector<std::string>{"body"};

private:
    // Each path answers the invocation exactly once, which also uses it up; without an answer the
    // caller would wait until its timeout. A Notify is recorded first and then answered with the
    // id 1.
    static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        Listener& listener = *static_cast<Listener*>(self);
        if (std::string(method) == "GetCapabilities" && !listener.capabilities) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.Failed", "no answer");
            return;
        }
        if (std::string(method) == "GetCapabilities") {
            GVariantBuilder names;
            g_variant_builder_init(&names, G_VARIANT_TYPE("as"));
            for (const std::string& name : *listener.capabilities)
                g_variant_builder_add(&names, "s", name.c_str());
            // Building the reply takes over the builder's content, so the builder needs no
            // clearing afterwards.
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &names));
            return;
        }
        if (std::string(method) == "Notify") {
            const gchar *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
            guint32 replaces = 0;
            GVariant* hints = nullptr;
            // The & forms give pointers into the message instead of copies, so there is nothing to
            // free, and they hold only during this call. The two null places skip the actions and
            // the timeout. hints is a reference of its own and is released below.
            g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &title, &body, nullptr, &hints,
                          nullptr);
            // The lookup leaves this untouched when the hint is missing or is not a string. When
            // found, it points into hints, which is why hints is released only after the notice
            // has been copied.
            const gchar* entry = "";
            g_variant_lookup(hints, "desktop-entry", "&s", &entry);
            listener.notices.push_back({app, icon, entry, title, body});
            g_variant_unref(hints);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
    }

    // Declared before daemon_ and so destroyed after it: the folder with the address file outlives
    // the daemon's handle.
    test::TempDir dir_;
    std::unique_ptr<test::Child> daemon_;
    std::string address_;
    GMainContext* context_ = nullptr;
    GDBusConnection* bus_ = nullptr;
};

class FailureNotice : public ::testing::Test {
protected:
    FailureNotice()
    {
        std::filesystem::create_directories(src);
        std::filesystem::create_directories(dst);
        test::write_file(src + "/a.txt", "a");
    }

    // Runs the real program as a process of its own, with the private bus in its environment. It
    // has to go through while_running, since the program's calls would find nobody answering
    // otherwise. result is written on the worker and read only after the join.
    test::ProcessResult run(const std::vector<std::string>& args)
    {
        test::ProcessResult result;
        listener.while_running([&] {
            result = test::run_process(FOLDER_SHELTER_EXE, args,
                                       {"APPDATA=" + home.path(), "HOME=" + home.path(), "PATH=/usr/bin:/bin",
                                        "DBUS_SESSION_BUS_ADDRESS=" + listener.address()});
        });
        return result;
    }

    Listener listener;
    test::TempDir home;
    // src and dst below take their paths from work, so it must stay in front of them.
    test::TempDir work;
    std::string src = work / "صور";
    std::string dst = work / "usb";
};

TEST_F(FailureNotice, CleanRunShowsNothing)
{
    // The status alone would not settle it: a run in which single files failed also ends with 0.
    ASSERT_EQ(run({"--backup", src, dst}).status, 0);
    EXPECT_TRUE(listener.notices.empty());
}

TEST_F(FailureNotice, EachKindOfFailureNamesTheFolderAndWhatHappened)
{
    // The first three cases stop the whole run and end with 1. In the last, a.txt can still be
    // copied and only the pipe fails, so the status is 0 and the notice is the only sign of
    // trouble here.
    struct Case {
        std::string what, source, destination, title, says;
        int status;
    };
    const std::string gone = work / "not-plugged";
    std::filesystem::create_directories(work / "in-the-way");
    test::write_file(work / "in-the-way/صور", "a file where the copy's folder goes");
    const std::vector<Case> cases = {
        {"disk missing", src, gone, "النسخة الاحتياطية ماتعملتش", "الهارد مش موجود: " + gone, 1},
        {"source missing", gone, dst, "النسخة الاحتياطية ماتعملتش", "الفولدر الأصلي مش موجود: " + gone, 1},
        // The cause in Arabic and the path of what failed, never the C library's English.
        {"copy failed", src, work / "in-the-way", "النسخة الاحتياطية وقفت",
         "معرفتش أعمل فولدر في مكان النسخة: فيه ملف واقف في مكان فولدر بنفس الاسم: " + (work / "in-the-way/صور") +
             "\n",
         1},
        {"files failed", src, dst, "فيه ملفات ماتنسختش", "مقدرناش ننسخ ملف واحد من " + src, 0},
    };
    ASSERT_EQ(mkfifo((src + "/pipe").c_str(), 0600), 0);  // a file that no copy can take
    for (const Case& c : cases) {
        // Cleared so that the count of one below covers this run alone.
        listener.notices.clear();
        EXPECT_EQ(run({"--backup", c.source, c.destination}).status, c.status) << c.what;
        ASSERT_EQ(listener.notices.size(), 1u) << c.what;
        EXPECT_EQ(listener.notices[0].title, c.title) << c.what;
        EXPECT_NE(listener.notices[0].body.find(c.says), std::string::npos) << listener.notices[0].body;
        EXPECT_NE(listener.notices[0].body.find(c.source), std::string::npos) << c.what;
        // The desktop shows whose notice it is.
        EXPECT_EQ(listener.notices[0].app, "FolderShelter") << c.what;
        EXPECT_EQ(listener.notices[0].icon, "example.brelvane.Quillnest") << c.what;
        EXPECT_EQ(listener.notices[0].desktop_entry, "example.brelvane.FolderShelter") << c.what;
    }
}

// A file's name is text, whatever it looks like: a service that reads markup gets it escaped.
TEST_F(FailureNotice, AFileNamedLikeMarkupShowsAsItsName)
{
    // Holds all five characters that markup escapes: <, >, &, ' and ". It has no slash, because a
    // slash cannot be part of a file name.
    const std::string name = R"(<b>'x' & <a href="https:example.org">click)";
    ASSERT_EQ(mkfifo((src + "/" + name).c_str(), 0600), 0);
    const std::string escaped = "&lt;b&gt;&apos;x&apos; &amp; &lt;a href=&quot;https:example.org&quot;&gt;click";
    struct Case {
        std::optional<std::vector<std::string>> capabilities;
        std::string shown;
    };
    const Case cases[] = {
        {std::vector<std::string>{"body", "body-markup"}, escaped},
        {std::vector<std::string>{"body"}, name},  // a service without markup shows the text as it is
        {std::nullopt, escaped},                    // one that does not say may read markup
    };
    for (const Case& c : cases) {
        // Must be set before the run, because the program asks for the capabilities while it is
        // running.
        listener.capabilities = c.capabilities;
        listener.notices.clear();
        EXPECT_EQ(run({"--backup", src, dst}).status, 0);
        ASSERT_EQ(listener.notices.size(), 1u);
        // The slash in front and the colon behind pin down the whole name, so one that is escaped
        // only in part or cut short does not match.
        EXPECT_NE(listener.notices[0].body.find("/" + c.shown + ": "), std::string::npos) << listener.notices[0].body;
    }
}

// Checks the wording alone, without a process or a bus.
TEST(FailedFilesNotice, NamesTheFirstWithItsCauseAndCountsTheRest)
{
    using tools_files::FailureKind;
    tools_files::CopyResult result{0, 0, 3, 0, 0, "/media/usb/صور", {}, ""};
    // The count comes from failed and not from the length of this list: 3 failed and two are named
    // here, yet the text shows the first and says 2 more, which is 3 less 1.
    result.failures = {{"رحلة/pipe", FailureKind::not_a_file, {}}, {"b.txt", FailureKind::vanished, {}}};
    const std::string file = "/home/sara/.config/Quillnest/data/backup_failures.txt";
    const std::string counted = "مقدرناش ننسخ 3 ملفات من /home/sara/صور إلى /media/usb";
    EXPECT_EQ(tools_files::failed_files_notice("/home/sara/صور", "/media/usb", result, file),
              counted + "\n/home/sara/صور/رحلة/pipe: ده مش ملف عادي (اختصار لحاجة مش موجودة أو جهاز)\nو 2 كمان، "
                        "كلهم مكتوبين في: " + file);
    // With a single failure nothing is left to count, so the text ends after the cause, with no
    // remainder.
    result.failed = 1;
    result.failures.resize(1);
    EXPECT_EQ(tools_files::failed_files_notice("/home/sara/صور", "/media/usb", result, ""),
              "مقدرناش ننسخ ملف واحد من /home/sara/صور إلى /media/usb\n/home/sara/صور/رحلة/pipe: ده مش ملف عادي "
              "(اختصار لحاجة مش موجودة أو جهاز)");
    // One file failed but none is named. Only the counting sentence remains, and the path of the
    // file is left out although it is passed in.
    result.failures.clear();
    EXPECT_EQ(tools_files::failed_files_notice("/home/sara/صور", "/media/usb", result, file),
              "مقدرناش ننسخ ملف واحد من /home/sara/صور إلى /media/usb") << "nothing named, nothing more to say";
}

}  // namespace
