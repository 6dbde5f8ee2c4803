/*
 * Checks that the saved job list, the scheduler's tasks and the autostart entry for catching up
 * stay in step while jobs are added, loaded, removed one by one or cleared on uninstall. Each test
 * drives a DailyJobs object built on a scheduler that only records and answers from memory, so no
 * real task is created. The list itself is a real file in a temporary home, reached through
 * APPDATA and XDG_CONFIG_HOME. The time is passed in as a fixed moment, which makes file names
 * derived from it predictable.
 */
#include "tools_files/backup/daily/daily_jobs.hpp"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "helpers/window/autostart.hpp"
#include "platform/autostart.hpp"
#include "support/files.hpp"
#include "tools_files/backup/folder_shelter.hpp"

namespace {

// The system's scheduler as these rules see it: what it was asked, and its answers.
class RecordingScheduler : public platform::DailyScheduler {
public:
    // Logs the request whether or not it is granted. With a refusal set, the answer carries exit
    // code 1 and that text, and no task is stored; otherwise it is 0 and the task joins the end of
    // the list.
    platform::ScheduleResult create(const std::string& name, const std::string& hhmm, const std::string&,
                                    const std::vector<std::string>& args) override
    {
        asked.push_back("create " + name + " " + hhmm);
        if (refusal.empty())
            tasks.push_back({name, hhmm, args});
        return {refusal.empty() ? 0 : 1, "", refusal};
    }
    // Refuses only the task named in kept_on_removal. Any other name succeeds, even one that is
    // not in the list, because erase_if then simply finds nothing.
    platform::ScheduleResult remove(const std::string& name) override
    {
        asked.push_back("remove " + name);
        if (name == kept_on_removal)
            return {1, "", removal_refusal};
        std::erase_if(tasks, [&](const platform::ScheduledTask& task) { return task.name == name; });
        return {};
    }
    // Ignores its argument and returns a copy of all tasks, so a test can plant a task that never
    // went through create.
    std::vector<platform::ScheduledTask> list(const std::string&) override { return tasks; }
    // Expected in front of the scheduler's own words when an add is refused.
    std::string refusal_heading() const override { return "النظام رفض: "; }
    bool runs_tasks() const override { return true; }

    std::vector<std::string> asked;
    std::vector<platform::ScheduledTask> tasks;
    std::string refusal;  ///< what the next create answers; "" takes it
    std::string kept_on_removal;  ///< a task whose removal the system refuses
    std::string removal_refusal = "Access is denied.";  ///< what it says then
};

class DailyJobsTest : public ::testing::Test {
protected:
    // Runs after the members below are built, so work already exists. Only the destination is
    // created: the source folders named in the tests are never made, and adding a job is expected
    // to succeed without them.
    DailyJobsTest() { std::filesystem::create_directories(work / "usb"); }

    std::string list_file() { return home / "Quillnest/data/backups.json"; }
    bool catch_up_entry() { return platform::autostart_exists(helpers::autostart_name(tools_files::FolderShelter::id)); }

    // The order of declaration matters: the environment variables take their paths from home, and
    // jobs is built from scheduler, so both must come after what they use.
    test::TempDir home;
    test::TempDir work;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").c_str()};
    RecordingScheduler scheduler;
    tools_files::DailyJobs jobs{scheduler};
    // tm counts years from 1900 and months from 0, so 126 is 2026 and 11 is December. The same
    // digits come back as 20261214-210405 in the name of a list set aside.
    std::tm now = [] {
        std::tm moment{};  // 2026-12-14 21:04:05
        moment.tm_year = 126;
        moment.tm_mon = 11;
        moment.tm_mday = 14;
        moment.tm_hour = 21;
        moment.tm_min = 4;
        moment.tm_sec = 5;
        return moment;
    }();
};

TEST_F(DailyJobsTest, TheListKeepsOnlyWhatTheSchedulerTookAndTheCatchUpLivesWithTheJobs)
{
    scheduler.refusal = "Access is denied.";
    const tools_files::JobsOutcome refused = jobs.add(work / "مهم", work / "usb", "7:30", now);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.message, "النظام رفض: Access is denied.");
    EXPECT_FALSE(test::exists(list_file())) << "nothing saved for a task that does not exist";
    EXPECT_FALSE(catch_up_entry());

    scheduler.refusal = "";
    // The same source, destination and time as the refused job, so this also shows that a refusal
    // does not stand in the way of a second try.
    ASSERT_TRUE(jobs.add(work / "مهم", work / "usb", "7:30", now).done);
    ASSERT_TRUE(jobs.add(work / "صور", work / "usb", "21:00", now).done);
    EXPECT_TRUE(catch_up_entry());
    std::optional<tools_files::Jobs> saved = jobs.load(now).jobs;
    ASSERT_TRUE(saved && saved->size() == 2);
    // The list keeps the time as it was typed; only the scheduler's copy is padded.
    EXPECT_EQ(tools_files::job_text((*saved)[0], "time"), "7:30");
    EXPECT_EQ(scheduler.tasks.front().hhmm, "07:30") << "the scheduler gets the padded time";

    // Jobs are removed by task name. Both names are read before the first removal, so it does not
    // matter that saved is out of date afterwards.
    const std::string first = tools_files::job_text((*saved)[0], "task");
    const std::string second = tools_files::job_text((*saved)[1], "task");
    ASSERT_TRUE(jobs.remove(first, now).done);
    EXPECT_TRUE(catch_up_entry()) << "one job is left";
    ASSERT_TRUE(jobs.remove(second, now).done);
    EXPECT_FALSE(catch_up_entry()) << "no job, no catch-up";
    EXPECT_TRUE(scheduler.tasks.empty());
    // Comparing an optional with a plain value fails when the optional is empty, so this asks for
    // a list that loaded and holds no jobs.
    EXPECT_EQ(jobs.load(now).jobs, tools_files::Jobs::array());
}

TEST_F(DailyJobsTest, AnUnreadableListIsKeptAsideAndRebuiltFromTheSystemsTasks)
{
    // The scheduler keeps this task while the file is ruined below, so the job can still be found
    // there with its source folder.
    ASSERT_TRUE(jobs.add(work / "مهم", work / "usb", "21:00", now).done);
    // A list nested this deep would overflow the stack of whoever walks it.
    for (const std::string& broken : {std::string("{ not a list"), std::string(200000, '[') + std::string(200000, ']')}) {
        test::write_file(list_file(), broken);
        const tools_files::LoadedJobs loaded = jobs.load(now);
        ASSERT_TRUE(loaded.jobs);
        ASSERT_EQ(loaded.jobs->size(), 1u);
        EXPECT_EQ(tools_files::job_text((*loaded.jobs)[0], "src"), work / "مهم");
        EXPECT_NE(loaded.message.find("backups.json.unreadable-20261214-210405"), std::string::npos) << loaded.message;
        EXPECT_EQ(test::read_file(list_file() + ".unreadable-20261214-210405"), broken) << "never overwritten";
        EXPECT_EQ(jobs.load(now).message, "") << "the rebuilt list reads";
        // Both passes use the same moment and therefore the same name for the file set aside; it
        // is removed so that the second pass finds the name free.
        std::filesystem::remove(list_file() + ".unreadable-20261214-210405");
    }
}

TEST_F(DailyJobsTest, UninstallingRemovesEveryTaskAndTheCatchUpButKeepsTheList)
{
    ASSERT_TRUE(jobs.add(work / "مهم", work / "usb", "7:30", now).done);
    ASSERT_TRUE(jobs.add(work / "صور", work / "usb", "21:00", now).done);
    scheduler.tasks.push_back({"Quillnest Backup 9 - older", "08:00", {}});  // lost from the list
    const std::string list = test::read_file(list_file());
    // create appends, so index 1 is the job added second, between the first job and the planted
    // task.
    const std::string second = scheduler.tasks[1].name;

    scheduler.kept_on_removal = second;
    const tools_files::JobsOutcome refused = jobs.remove_all_tasks();
    EXPECT_FALSE(refused.done);
    EXPECT_NE(refused.message.find(second + ": Access is denied."), std::string::npos) << refused.message;
    // Of three tasks, two removals are accepted and one is refused, so a refusal in the middle
    // must not stop the loop.
    ASSERT_EQ(scheduler.tasks.size(), 1u) << "the others are removed all the same";
    // A refusal without a word still says that it was one.
    scheduler.removal_refusal = "";
    const std::string silent = jobs.remove_all_tasks().message;
    EXPECT_NE(silent.find(second + ": الجدول رفض من غير ما يقول السبب (رقم الخروج 1)"), std::string::npos) << silent;

    scheduler.kept_on_removal = "";
    const tools_files::JobsOutcome removed = jobs.remove_all_tasks();
    EXPECT_TRUE(removed.done) << removed.message;
    EXPECT_TRUE(scheduler.tasks.empty());
    EXPECT_FALSE(catch_up_entry());
    EXPECT_EQ(test::read_file(list_file()), list) << "the list stays with the log and the backups";
}

}  // namespace
