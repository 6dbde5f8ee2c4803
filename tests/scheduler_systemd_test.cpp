// The daily task against a real systemd user manager, started for the test with a runtime,
// config and data folder of its own (in a mount namespace where systemd counts as running, so
// nothing of the machine's own managers is touched): hostile folder names reach the run
// unchanged, the timer is enabled, a crontab's task stays found and removable beside it,
// and removing leaves no unit behind.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/process.hpp"
#include "platform/scheduler.hpp"
#include "platform/text/systemd_units.hpp"
#include "support/files.hpp"
#include "tools_files/backup/daily/daily_command_line.hpp"

namespace {

using namespace std::chrono_literals;

constexpr const char* USER_MANAGER = "/lib/systemd/systemd";

platform::ProcessResult systemctl(const std::vector<std::string>& args)
{
    std::vector<std::string> words{"--user"};
    words.insert(words.end(), args.begin(), args.end());
    return platform::run_captured("systemctl", words);
}

// A user manager of the test's own; ends with the object.
class UserManager {
public:
    explicit UserManager(const std::string& log)
        : manager_("unshare", {"--mount", "--propagation", "private", "sh", "-c",
                               "mount -t tmpfs tmpfs /run && mkdir -p /run/systemd/system && exec " +
                                   std::string(USER_MANAGER) + " --user"},
                   log)
    {
        const auto give_up = std::chrono::steady_clock::now() + 20s;
        while (!answers() && manager_.running() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(100ms);
    }
    ~UserManager()
    {
        systemctl({"exit"});
        for (int i = 0; i < 100 && manager_.running(); ++i)
            std::this_thread::sleep_for(50ms);
    }
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    static bool answers() { return systemctl({"show", "--property=Version"}).exit_code == 0; }

private:
    test::Child manager_;
};

std::vector<std::string> names_of(const std::vector<platform::ScheduledTask>& tasks)
{
    std::vector<std::string> names;
    for (const platform::ScheduledTask& task : tasks)
        names.push_back(task.name + " " + task.hhmm);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RealUserManager, TimersRunHostileFoldersKeepCrontabTasksAndLeaveNothingWhenRemoved)
{
    if (getuid() != 0 || !test::exists(USER_MANAGER))
        GTEST_SKIP() << "needs root and systemd";
    if (system("unshare --mount true 2>/dev/null") != 0)
        GTEST_SKIP() << "no mount namespaces here";

    test::TempDir work, home, runtime, config, data;
    test::ScopedEnv runtime_dir("XDG_RUNTIME_DIR", runtime.path().c_str());
    test::ScopedEnv config_home("XDG_CONFIG_HOME", config.path().c_str());
    // Where the manager keeps its timers' last runs: the test's, not the home's.
    test::ScopedEnv data_home("XDG_DATA_HOME", data.path().c_str());
    test::ScopedEnv state_home("XDG_STATE_HOME", data.path().c_str());
    test::ScopedEnv no_bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    test::ScopedEnv appdata("APPDATA", home.path().c_str());
    test::ScopedEnv crontab_program("QUILLNEST_CRONTAB", FAKE_CRONTAB);
    test::ScopedEnv crontab_file("FAKE_CRONTAB_FILE", (work / "crontab").c_str());
    // A task registered before the user manager was used.
    test::write_file(work / "crontab",
                     "MAILTO=\"\"\n0 7 * * * '/usr/bin/FolderShelter' '--backup' '/a' '/b' # Quillnest Backup 9-070000\n");
    UserManager manager(work / "manager.log");
    ASSERT_TRUE(UserManager::answers()) << test::read_file(work / "manager.log");

    const std::vector<std::string> names = {"a\\%b", "100% sure %s %%", "it's \"q\" $(touch pwned) ${HOME} $$",
                                            "end\\", "صور العيلة\tو-كمان"};
    const std::string dst = work / "usb";
    std::filesystem::create_directories(dst);
    platform::DailyScheduler& daily = platform::scheduler();
    std::vector<std::string> expected{"Quillnest Backup 9-070000 07:00"};
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string src = work / names[i];
        std::filesystem::create_directories(src);
        test::write_file(src + "/f.txt", names[i]);
        const std::string task = "Quillnest Backup " + std::to_string(i + 1) + "-030000";
        const platform::ScheduleResult made = daily.create(
            task, "03:00", FOLDER_SHELTER_EXE, tools_files::daily_task_arguments(tools_files::CopyFolders{src, dst}));
        ASSERT_EQ(made.exit_code, 0) << made.err;
        expected.push_back(task + " 03:00");
        EXPECT_EQ(systemctl({"is-enabled", platform::unit_name_escape(task) + ".timer"}).out, "enabled\n");
        // The timer's service, started now rather than at three in the morning.
        const platform::ProcessResult run = systemctl({"start", platform::unit_name_escape(task) + ".service"});
        EXPECT_EQ(run.exit_code, 0) << run.err;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_of(daily.list("Quillnest Backup")), expected);
    EXPECT_TRUE(daily.runs_tasks());

    const std::string text = test::read_file(home / "Quillnest/data/backup_log.txt");
    for (const std::string& name : names) {
        std::string logged = name;  // the log shows a tab by its code
        if (const size_t tab = logged.find('\t'); tab != std::string::npos)
            logged.replace(tab, 1, "\\x09");
        EXPECT_NE(text.find("  " + work / logged + " -> " + dst + "  نسخ 1، متغيرش 0، فشل 0\r\n"), std::string::npos)
            << name << "\n" << text;
        EXPECT_EQ(test::read_file(dst + "/" + name + "/f.txt"), name);
    }
    EXPECT_FALSE(test::exists(work / "pwned"));

    // Registered again at another time: the same one task, at the new time.
    ASSERT_EQ(daily.create("Quillnest Backup 1-030000", "04:30", FOLDER_SHELTER_EXE, {"--backup", "/x", "/y"}).exit_code, 0);
    const platform::ProcessResult timers = systemctl({"list-timers", "--all", "--no-legend"});
    EXPECT_NE(timers.out.find(" 04:30:00 "), std::string::npos) << timers.out;

    for (const std::string& entry : expected) {
        const std::string task = entry.substr(0, entry.size() - 6);
        EXPECT_EQ(daily.remove(task).exit_code, 0) << task;
    }
    EXPECT_TRUE(daily.list("Quillnest Backup").empty());
    EXPECT_EQ(test::read_file(work / "crontab"), "MAILTO=\"\"\n");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(config.path()))
        if (!entry.is_directory())
            left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

}  // namespace
