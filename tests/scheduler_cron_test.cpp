// The daily tasks in the user's crontab: with a stand-in crontab that keeps its table in a
// file, and against Debian's own cron daemon, where hostile folder names registered the way
// the page registers them reach the program unchanged, and the run finds the window's data
// folder without the window's environment. The daemon runs in a mount namespace of its
// own, with a private spool, system table and /run, so nothing of the machine's cron changes.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/app_paths.hpp"
#include "platform/scheduler.hpp"
#include "support/files.hpp"
#include "tools_files/backup/daily/daily_command_line.hpp"

namespace {

using namespace std::chrono_literals;

class FakeCrontab : public ::testing::Test {
protected:
    test::TempDir dir;
    test::ScopedEnv program{"QUILLNEST_CRONTAB", FAKE_CRONTAB};
    test::ScopedEnv file{"FAKE_CRONTAB_FILE", (dir / "table").c_str()};
    test::ScopedEnv no_user_manager{"QUILLNEST_SYSTEMCTL", "/nonexistent/systemctl"};
    platform::DailyScheduler& cron = platform::scheduler();
};

TEST_F(FakeCrontab, CreateReplaceAndDelete)
{
    // Cron puts the minute before the hour, so 21:00 becomes "0 21". The task's name follows as a
    // shell comment, which the command ignores and the scheduler uses to find the line again.
    ASSERT_EQ(cron.create("Quillnest Backup 1-210000", "21:00", "/bin/prog", {"--backup", "/a", "/b"}).exit_code, 0);
    EXPECT_EQ(test::read_file(dir / "table"),
              "0 21 * * * '/bin/prog' '--backup' '/a' '/b' # Quillnest Backup 1-210000\n");
    ASSERT_EQ(cron.create("Quillnest Backup 2-210001", "07:05", "/bin/prog", {"--backup", "/c", "/d"}).exit_code, 0);
    // Creating under a name already there replaces that line: the old one goes and the new one is
    // added at the end, after task 2.
    ASSERT_EQ(cron.create("Quillnest Backup 1-210000", "06:30", "/bin/prog", {"--backup", "/a", "/b"}).exit_code, 0);
    EXPECT_EQ(test::read_file(dir / "table"),
              "5 7 * * * '/bin/prog' '--backup' '/c' '/d' # Quillnest Backup 2-210001\n"
              "30 6 * * * '/bin/prog' '--backup' '/a' '/b' # Quillnest Backup 1-210000\n");
    ASSERT_EQ(cron.remove("Quillnest Backup 2-210001").exit_code, 0);
    EXPECT_EQ(test::read_file(dir / "table"),
              "30 6 * * * '/bin/prog' '--backup' '/a' '/b' # Quillnest Backup 1-210000\n");
}

TEST_F(FakeCrontab, FailuresReachTheCaller)
{
    test::ScopedEnv fail("FAKE_CRONTAB_FAIL", "crontab: permission denied");
    const platform::ScheduleResult r = cron.create("t", "21:00", "/bin/prog", {"--backup", "/a", "/b"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.err, "crontab: permission denied\n");
    EXPECT_EQ(cron.refusal_heading(), "النظام رفض يعمل الجدول:\n");
}

TEST_F(FakeCrontab, LineBreaksInAFolderAreRefusedBeforeCronIsAsked)
{
    // A crontab entry is a single line, so a break inside a folder's name would split it in two.
    // The missing table below shows that nothing was written.
    const platform::ScheduleResult r = cron.create("t", "21:00", "/bin/prog", {"--backup", "/a\nb", "/b"});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find("سطر جديد"), std::string::npos);
    EXPECT_FALSE(test::exists(dir / "table"));
}

TEST_F(FakeCrontab, MissingCrontabProgram)
{
    // Set after the fixture took its reference to the scheduler, so create() has to look the
    // program up when called.
    test::ScopedEnv missing("QUILLNEST_CRONTAB", "/nonexistent/crontab");
    EXPECT_NE(cron.create("t", "21:00", "/bin/prog", {}).exit_code, 0);
}

constexpr const char* CRON_DAEMON = "/usr/sbin/cron";
constexpr const char* SPOOL = "/var/spool/cron/crontabs";

// "HH:MM" of the next minute that leaves cron time to start before it comes.
std::string next_minute()
{
    std::time_t t = std::time(nullptr);
    std::tm now{};
    localtime_r(&t, &now);
    // Goes to the start of a minute at least 11 seconds away: at second 20 it adds 40, while at
    // second 55 it adds 65 and skips the minute that is 5 seconds off.
    t += (now.tm_sec < 50 ? 60 : 120) - now.tm_sec;
    // Converted again so that the hour rolls over too, from 23:59 to 00:00.
    localtime_r(&t, &now);
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", now.tm_hour, now.tm_min);
    return hhmm;
}

TEST(RealCron, HostileFolderNamesReachTheDailyRunUnchanged)
{
    if (getuid() != 0 || !test::exists(CRON_DAEMON) || !test::exists(SPOOL))
        GTEST_SKIP() << "needs root and Debian's cron";
    // Root in a container may still lack the right to make mount namespaces, so one is tried
    // first.
    if (system("unshare --mount true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespaces here";

    test::TempDir work;
    test::TempDir home;
    // The log is looked for under this folder, so it is found only if the runs use the data folder
    // in force when they were registered.
    test::ScopedEnv appdata("APPDATA", home.path().c_str());
    test::ScopedEnv crontab_program("QUILLNEST_CRONTAB", FAKE_CRONTAB);
    test::ScopedEnv no_user_manager("QUILLNEST_SYSTEMCTL", "/nonexistent/systemctl");
    test::ScopedEnv crontab_file("FAKE_CRONTAB_FILE", (work / "spool/root").c_str());
    std::filesystem::create_directories(work / "spool");
    std::filesystem::create_directories(work / "cron.d");
    test::write_file(work / "crontab", "");
    // Another name than "cron", so the page's look for a running cron service is not fooled.
    std::filesystem::copy_file(CRON_DAEMON, work / "private-crond");

    // Each name holds something that a layer on the way treats specially: cron turns a bare "%"
    // into a line break, the shell acts on quotes, backslashes and $(...), and a final backslash
    // could swallow a closing quote.
    const std::vector<std::string> names = {"a\\%b", "c\\\\d", "100% sure %s %%", "it's \"q\" $(touch pwned)",
                                            "end\\", "صور العيلة"};
    const std::string at = next_minute();
    platform::DailyScheduler& cron = platform::scheduler();
    const std::string dst = work / "usb";
    std::filesystem::create_directories(dst);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string src = work / names[i];
        std::filesystem::create_directories(src);
        // The file holds its folder's name, so a copy that landed under another name would show.
        test::write_file(src + "/f.txt", names[i]);
        ASSERT_EQ(cron.create("Quillnest Backup " + std::to_string(i + 1) + "-000000", at, FOLDER_SHELTER_EXE,
                              tools_files::daily_task_arguments(tools_files::CopyFolders{src, dst}))
                      .exit_code,
                  0);
    }
    chmod((work / "spool/root").c_str(), 0600);  // cron reads only a table its owner alone may read

    // The mounts come first, so the daemon sees only the private tables from its start. A fresh
    // /run keeps its pid file apart from that of a cron already running. With exec and "-f" the
    // daemon replaces the shell and stays in the foreground, so running() tells about cron itself.
    const std::string script = "mount --bind " + work / "spool" + " " + SPOOL + " && mount --bind " + work / "cron.d" +
                               " /etc/cron.d && mount --bind " + work / "crontab" +
                               " /etc/crontab && mount -t tmpfs tmpfs /run && exec " + work / "private-crond" + " -f";
    test::Child daemon("unshare", {"--mount", "--propagation", "private", "sh", "-c", script}, work / "cron.out");

    const std::string log = home / "Quillnest/data/backup_log.txt";
    // Leaves room for the wait until the chosen minute, up to 70 seconds, and for the runs after
    // it.
    const auto give_up = std::chrono::steady_clock::now() + 150s;
    // Each run is expected to add one line, so line ends count the finished runs; a log not yet
    // made counts as none.
    auto lines = [&] {
        const std::string text = test::exists(log) ? test::read_file(log) : "";
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    };
    // Also stops when the daemon ends early, so that the check below can show its output without
    // waiting out the time.
    while (lines() < names.size() && daemon.running() && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(test::exists(log)) << "no run reached the window's data folder; cron said: "
                                   << test::read_file(work / "cron.out");
    const std::string text = test::read_file(log);
    for (const std::string& name : names) {
        // The Arabic part says one file copied, none unchanged and none failed.
        EXPECT_NE(text.find("  " + work / name + " -> " + dst + "  نسخ 1، متغيرش 0، فشل 0\r\n"), std::string::npos)
            << name << "\n" << text;
        EXPECT_EQ(test::read_file(dst + "/" + name + "/f.txt"), name);
    }
    // A command run out of a folder's name would leave its file in the working folder, which for
    // root's cron jobs is /root.
    EXPECT_FALSE(test::exists(work / "pwned"));
    EXPECT_FALSE(test::exists("/root/pwned"));
}

}  // namespace
