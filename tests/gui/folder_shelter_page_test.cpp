// The backup page on a real display, with the crontab played by a stand-in.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "gui/tk_fixture.hpp"
#include "support/files.hpp"
#include "tk/display_text.hpp"
#include "tk/message_box.hpp"
#include "helpers/window/form.hpp"
#include "platform/window/bidi.hpp"
#include "platform/local_time.hpp"
#include "theme/palette.hpp"
#include "tools_files/backup/daily/backup_log.hpp"
#include "tools_files/backup/folder_shelter.hpp"
#include "tools_files/backup/daily/job_lock.hpp"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// What the page asked one message box to show. A field stays empty when the matching option was
// not passed.
struct Box {
    std::string icon, title, message;
};
// Lives outside the fixture and so outlasts each test: the fixture's constructor empties it, and a
// test that has already caused boxes clears it again before the step whose box it counts.
std::vector<Box> boxes;

// Takes the place of the real dialog: it copies the icon, title and message out of the options,
// skips the rest and answers "ok" at once, so a test never waits for a click.
std::string record_box(tk::Widget&, const tk::Options& options)
{
    Box box;
    for (const tk::Option& o : options) {
        if (o.name == "-icon")
            box.icon = *o.value.text();
        if (o.name == "-title")
            box.title = *o.value.text();
        if (o.name == "-message")
            box.message = *o.value.text();
    }
    boxes.push_back(box);
    return "ok";
}

// Builds the page over temporary folders and a crontab kept in a file. The order of the members
// matters: the folders come first, then the environment variables that point into them, then the
// page, so the page is created after them and destroyed before them.
class BackupPage : public test::TkTest {
protected:
    // The recorder goes in before `page.build`, because building a page may itself show a box
    // about a daily run that went wrong. The two files hold 1 and 2 bytes, which is where the "3.0
    // B" and the two copied files expected below come from.
    BackupPage()
    {
        boxes.clear();
        previous_ = tk::replace_message_box(record_box);
        std::filesystem::create_directories(src);
        std::filesystem::create_directories(dst);
        test::write_file(src + "/a.txt", "a");
        test::write_file(src + "/ب.txt", "bb");
        page.build(root->add<tk::ttk::Frame>());
    }
    ~BackupPage() override { tk::replace_message_box(previous_); }

    void pump(std::chrono::milliseconds time) { test::pump(*root, time); }
    /// Runs the event loop until no copy of the page runs; true once none does.
    bool copy_ended()
    {
        // `instate disabled` answers "0" for an enabled button, and the page keeps its copy button
        // disabled while it copies. When no copy was started this is true at once, so callers may
        // also use it after a refused copy.
        return pump_until([&] { return page.copy_button->call({"instate", "disabled"}) == "0"; }, 10s);
    }
    /// Runs the event loop until the clock's second moves on from `now`: a task named from
    /// the time then differs from one named before.
    bool next_second(std::time_t now)
    {
        return pump_until([&] { return std::time(nullptr) != now; }, 2s);
    }
    /// Shows the page in a window of 1000x760 and runs the event loop until it is drawn so.
    bool shown_whole()
    {
        // The size and the packing take effect only as events are handled, hence the wait on both
        // the mapping and the width.
        eval("wm geometry . 1000x760+0+0; pack [winfo parent " + page.out->path() + "] -fill both -expand 1");
        return pump_until(
            [&] { return eval("winfo ismapped " + page.out->path()) == "1" && eval("winfo width .") == "1000"; }, 5s);
    }
    // Only sets the three fields; nothing is copied or registered until the test calls `now` or
    // `schedule`.
    void fill(const std::string& from, const std::string& to, const std::string& at = "21:00")
    {
        page.src->set(from);
        page.dst->set(to);
        page.time->set(at);
    }
    // Reads the list from the disk, so tests check what was really saved and not what the page
    // remembers. A missing or malformed file makes the calling test fail.
    json jobs() { return json::parse(test::read_file(home / "Quillnest/data/backups.json")); }
    // Empty while nothing has been written to the crontab file.
    std::string crontab() { return test::exists(work / "crontab") ? test::read_file(work / "crontab") : ""; }
    // The ids of the table's top-level rows in the order shown. The page uses the task name as the
    // row's id, so these compare directly with "task" in the job list.
    std::vector<std::string> rows() { return root->interp().split_list(page.tv->call({"children", ""})); }
    // A Tk text widget keeps a newline of its own at the end; "end-1c" leaves it out.
    std::string result() { return page.out->get("1.0", "end-1c"); }

    test::TempDir home;
    test::TempDir work;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").c_str()};
    test::ScopedEnv crontab_program{"QUILLNEST_CRONTAB", FAKE_CRONTAB};
    test::ScopedEnv no_user_manager{"QUILLNEST_SYSTEMCTL", "/nonexistent/systemctl"};
    test::ScopedEnv crontab_file{"FAKE_CRONTAB_FILE", (work / "crontab").c_str()};
    std::string src = work / "مهم";
    std::string dst = work / "usb";
    // The tests drive this object directly, through the methods its buttons stand for and through
    // its public widgets.
    tools_files::FolderShelter page;

private:
    tk::MessageBoxFn previous_;
};

// The text right after `now` is read before the event loop runs again, so it is the one set at the
// start of the copy; the counts arrive while `copy_ended` pumps.
TEST_F(BackupPage, ImmediateCopyEndToEnd)
{
    fill(src, dst);
    page.now();
    EXPECT_EQ(result(), "جاري النسخ...");
    ASSERT_TRUE(copy_ended());
    EXPECT_EQ(result(), "خلصنا ✔ اتنسخ ملفين (3.0 B)\nملفات متغيرتش: 0\nملفات مقدرناش ننسخها: 0\nالنسخة في: " + dst +
                            "/مهم");
    EXPECT_EQ(test::read_file(dst + "/مهم/ب.txt"), "bb");
    EXPECT_FALSE(test::exists(home / "Quillnest/data/backup_log.txt")) << "the window's copy writes no log";

    // A copy that fails as a whole says so in the box.
    std::filesystem::remove_all(dst + "/مهم");
    // A plain file where the destination folder belongs stops the copy before any file, unlike a
    // single file that fails and is only counted.
    test::write_file(dst + "/مهم", "a file in the way");
    page.now();
    ASSERT_TRUE(copy_ended());
    EXPECT_EQ(result().rfind("حصل خطأ: ", 0), 0u) << result();
}

// Under the counts, each failed file by its whole path and its cause, the path one piece for
// the display even with blanks in it; the first 20, then how many more.
TEST_F(BackupPage, FailedFilesListedUnderTheCounts)
{
    // One file copied, none unchanged, 25 failed, 1 byte. The count of 25 is deliberately larger
    // than the 22 failures listed below: the closing line must say 25 - 20 = 5 more, taken from
    // the count, and not 22 - 20 = 2.
    tools_files::CopyResult copied{1, 0, 25, 1, 0, dst + "/مهم", {}, ""};
    for (int i = 0; i < 22; ++i)
        copied.failures.push_back({"رحلة/صورة " + std::to_string(i) + ".jpg", tools_files::FailureKind::not_a_file, {}});
    std::string expected = "خلصنا ✔ اتنسخ ملف واحد (1.0 B)\nملفات متغيرتش: 0\nملفات مقدرناش ننسخها: 25\nالنسخة في: " + dst +
                           "/مهم\nاللي ماتنسخش:";
    for (int i = 0; i < 20; ++i)
        expected += "\n• " + src + "/رحلة/صورة " + std::to_string(i) + ".jpg  ده مش ملف عادي (اختصار لحاجة مش موجودة أو جهاز)";
    expected += "\nو 5 كمان";
    const std::string text = tools_files::FolderShelter::result_text(copied, src, false);
    EXPECT_EQ(text, expected);

    // Cuts out the last bulleted line, the one for photo 19: it starts just after the newline
    // before the last bullet and ends before the final newline, which precedes the "5 more" line.
    const std::string line = text.substr(text.rfind("\n• ") + 1, text.rfind('\n') - text.rfind("\n• ") - 1);
    const std::string isolated = platform::with_paths_isolated(line);
    // U+2066 opens a left-to-right isolate and U+2069 closes one. Taking the text up to the first
    // closing mark shows whether the path was split: a piece ended at a blank would stop short of
    // "19.jpg".
    const size_t opens = isolated.find("\u2066"), closes = isolated.find("\u2069");
    ASSERT_NE(closes, std::string::npos) << line;
    EXPECT_EQ(platform::without_isolates(isolated.substr(opens, closes - opens)), src + "/رحلة/صورة 19.jpg");

    // On screen, for a person to look at: build/artifacts/backup_page_failures.png
    helpers::set_text(*page.out, text);
    EXPECT_EQ(result(), text);
    ASSERT_TRUE(shown_whole());
    EXPECT_TRUE(test::screenshot(root->interp(), ".", "backup_page_failures.png"));
}

// The window's copy and the daily run of the same two folders hold one lock: neither starts
// while the other copies.
TEST_F(BackupPage, CopyNowSharesTheDailyRunsLock)
{
    fill(src, dst);
    // An hour ago, so the time in the box can only match if it comes from the holder of the lock
    // and not from the present moment.
    const std::time_t began = std::time(nullptr) - 3600;
    {
        // Held until the end of this block; the second half of the test needs it free again, or
        // its own copy would be refused.
        const platform::JobLock daily = tools_files::lock_job(src, dst, began);
        page.now();
        // A fixed wait: a copy, had one started, would have made its folder by now.
        pump(300ms);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "استنى");
        EXPECT_NE(boxes[0].message.find("شغالة دلوقتي من " + tools_files::minute_text(platform::local_time(began))),
                  std::string::npos)
            << boxes[0].message;
        EXPECT_FALSE(test::exists(dst + "/مهم")) << "nothing copied";
    }
    // 400 files of 64 KiB, about 25 MB, keep the copy busy long enough for the lock to be tried
    // while it runs. With the two small files of the fixture that makes the 402 expected below.
    for (int i = 0; i < 400; ++i)
        test::write_file(src + "/big" + std::to_string(i), std::string(64 * 1024, 'x'));
    page.now();
    // Asked straight after `now`, without pumping events, so the lock must already be taken when
    // `now` returns.
    EXPECT_EQ(tools_files::lock_job(src, dst).state(), platform::JobLock::State::taken) << "while the window copies";
    ASSERT_TRUE(copy_ended());
    EXPECT_EQ(result().rfind("خلصنا ✔ اتنسخ 402 ملف", 0), 0u) << result();
    // `held` means that this very call got the lock; the temporary gives it up again at the end of
    // the statement.
    EXPECT_EQ(tools_files::lock_job(src, dst).state(), platform::JobLock::State::held) << "free once it is done";
}

// Copying at once and registering a daily job differ on nested folders: the copy is refused, while
// the registration is accepted. Folders that are empty or missing are refused by both.
TEST_F(BackupPage, FolderChecksBeforeAnyWork)
{
    struct Case {
        std::string from, to;
        const char* now_box;       // "" when the copy starts
        const char* schedule_box;  // error box of the registration, "" when accepted
    };
    // Both folders exist, so a refusal is about nesting and not about a missing folder. The second
    // lies beside the source and merely begins with its name: a check that compared the paths as
    // bare text would wrongly take it for a folder inside the source.
    std::filesystem::create_directories(src + "/Backup");
    std::filesystem::create_directories(work / "مهم Backup");
    const std::vector<Case> cases = {
        {"", dst, "اختار الفولدرين", "اختار الفولدرين"},
        {src, work / "missing", "اختار الفولدرين", "اختار الفولدرين"},
        {src, src, "مينفعش تنسخ الفولدر جوه نفسه", ""},
        {src, src + "/Backup", "مينفعش تنسخ الفولدر جوه نفسه", ""},
        {src, work.path(), "مينفعش تنسخ الفولدر جوه نفسه", ""},  // the copy would be the source itself
        {src, work / "مهم Backup", "", ""},
    };
    for (const auto& c : cases) {
        fill(c.from, c.to);
        boxes.clear();
        page.now();
        ASSERT_TRUE(copy_ended());  // one copy at a time
        // No box counts as the empty text, which is how the table above marks a copy that starts.
        EXPECT_EQ(boxes.empty() ? "" : boxes[0].message, std::string(c.now_box)) << c.from << " -> " << c.to;
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0].title, "غلط");
            EXPECT_EQ(boxes[0].icon, "error");
        }
        boxes.clear();
        page.schedule();
        ASSERT_FALSE(boxes.empty());
        const std::string expected = *c.schedule_box ? c.schedule_box : "";
        // A refusal is compared by its message, an acceptance by its title, since the message of
        // an accepted job is long and depends on the time and the machine.
        EXPECT_EQ(*c.schedule_box ? boxes[0].message : boxes[0].title, *c.schedule_box ? expected : "تمام")
            << c.from << " -> " << c.to;
    }
    ASSERT_TRUE(copy_ended());
    // The last pair is the one that was copied, and its result stays in the box after the
    // registration that followed.
    EXPECT_NE(result().find("اتنسخ ملفين"), std::string::npos) << result();
}

TEST_F(BackupPage, TimesAsTypedAndAsTheSchedulerWantsThem)
{
    // The blanks are dropped, but the hour stays as typed in the job list and the message. The
    // crontab line wants the minute first and plain numbers, so 7:05 becomes "5 7 * * *".
    fill(src, dst, "  7:05 ");
    page.schedule();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "تمام");
    // `rfind(text, 0) == 0` means "starts with". More may follow here, such as the note about a
    // cron service that is not running.
    EXPECT_EQ(boxes[0].message.rfind("هيتعمل نسخة كل يوم الساعة 7:05 ✔\n(لو الجهاز كان مقفول وقتها، النسخة هتتعمل أول "
                                     "ما تفتحه وتدخل عليه)",
                                     0),
              0u);
    const json list = jobs();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["time"], "7:05");
    EXPECT_EQ(list[0]["src"], src);
    // Only the start is compared, as the part after the dash comes from the clock.
    EXPECT_EQ(list[0]["task"].get<std::string>().rfind("Quillnest Backup 1-", 0), 0u);
    EXPECT_EQ(crontab().rfind("5 7 * * * ", 0), 0u) << crontab();
    EXPECT_EQ(rows(), std::vector<std::string>{list[0]["task"]});

    // In turn: an hour above 23, a one-digit minute, a minute above 59, no colon, a dot for the
    // colon, and digits that are not ASCII. Each gets the same box and registers nothing.
    for (const char* bad : {"24:00", "21:5", "21:60", "2100", "21.00", "٢١:٠٠"}) {
        boxes.clear();
        page.time->set(bad);
        page.schedule();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].message, "اكتب الساعة كده: 21:00") << bad;
    }
    EXPECT_EQ(jobs().size(), 1u);
}

TEST_F(BackupPage, RegisterTwiceThenCancel)
{
    fill(src, dst);
    page.schedule();
    ASSERT_TRUE(next_second(std::time(nullptr)));  // the names' clock part moves on
    page.schedule();
    json list = jobs();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0]["task"], list[1]["task"]);
    EXPECT_EQ(list[1]["task"].get<std::string>().rfind("Quillnest Backup 2-", 0), 0u);
    EXPECT_EQ(rows().size(), 2u);

    page.unschedule();  // nothing selected: nothing happens
    EXPECT_EQ(jobs().size(), 2u);

    // Selects both rows, to show that cancelling takes one job at a time.
    page.tv->call({"selection", "set", tk::List::of(rows())});
    page.unschedule();  // only the first of the selection goes
    list = jobs();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["task"].get<std::string>().rfind("Quillnest Backup 2-", 0), 0u);
    // The job must leave the crontab as well as the list, or it would go on running with nothing
    // in the window to cancel it by.
    EXPECT_EQ(crontab().find("Quillnest Backup 1-"), std::string::npos);
    EXPECT_NE(crontab().find("Quillnest Backup 2-"), std::string::npos);
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(BackupPage, RefusedRegistrationKeepsTheJobList)
{
    fill(src, dst);
    // Makes the test crontab program fail with this text. The box must pass the text on, and no
    // job list may be written, since it would name a task the system never accepted.
    test::ScopedEnv fail("FAKE_CRONTAB_FAIL", "crontab: your account is not allowed");
    page.schedule();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "النظام رفض يعمل الجدول:\ncrontab: your account is not allowed\n");
    EXPECT_FALSE(test::exists(home / "Quillnest/data/backups.json"));
}

TEST_F(BackupPage, JobListThatCannotBeSavedIsReportedWithTheTaskName)
{
    std::filesystem::create_directories(home / "Quillnest/data/backups.json.tmp");  // in the way of the save
    fill(src, dst);
    page.schedule();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "غلط");
    // The task reached the crontab before the list failed to save, so the box has to name it: the
    // table has no saved entry to show it by.
    EXPECT_NE(boxes[0].message.find("Quillnest Backup 1-"), std::string::npos);
    EXPECT_NE(crontab().find("Quillnest Backup 1-"), std::string::npos) << "the task itself stays registered";
}

TEST_F(BackupPage, OddJobListEntries)
{
    std::filesystem::create_directories(home / "Quillnest/data");
    // Two entries that are not objects, one object without a task, and one usable job with most of
    // its fields absent.
    test::write_file(home / "Quillnest/data/backups.json",
                     R"([7, {"src": "no task"}, {"task": "Quillnest Backup 1-010101", "src": "/a"}, "text"])");
    page.refresh();
    EXPECT_EQ(rows(), std::vector<std::string>{"Quillnest Backup 1-010101"});
    // Absent fields show as empty cells; the source folder is the fifth column.
    EXPECT_EQ(page.tv->interp().split_list(page.tv->call({"item", "Quillnest Backup 1-010101", "-values"})),
              (std::vector<std::string>{"", "", "", "", "/a"}));
    page.tv->call({"selection", "set", tk::List::of({"Quillnest Backup 1-010101"})});
    page.unschedule();
    // Cancelling removes the one job and writes back the entries the page could not show, so
    // saving does not lose what it does not understand.
    EXPECT_EQ(jobs(), json::parse(R"([7, {"src": "no task"}, "text"])"));

}

TEST_F(BackupPage, HostileFolderNamesAreCopiedNeverRun)
{
    // Holds what a shell or cron would act on: a command substitution, single quotes and a percent
    // sign.
    const std::string hostile = work / "$(touch pwned) 'it''s' 100%";
    std::filesystem::create_directories(hostile);
    fill(hostile, dst);
    page.schedule();
    const std::string line = crontab();
    // The literal spells five characters: a quote, two backslashes and two quotes. This is how a
    // quote within the name is written in the crontab line. The percent sign needs a backslash
    // too, because cron turns a bare one into a newline.
    ASSERT_NE(line.find("'\\\\''"), std::string::npos) << line;
    EXPECT_NE(line.find("100\\%"), std::string::npos) << line;
    EXPECT_FALSE(test::exists(work / "pwned"));
}

TEST_F(BackupPage, JobsHoldWholeFoldersInTheirOwnOrderAndTheDataFolder)
{
    const auto previous = std::filesystem::current_path();
    // Both folders are typed relative to the working directory, which must be `work` while the
    // page reads them. It belongs to the whole process, so it is put back before the checks; the
    // copy still running by then must not depend on it.
    std::filesystem::current_path(work.path());
    fill("مهم", "./usb/");
    page.schedule();
    page.now();
    std::filesystem::current_path(previous);
    // Read as raw text because `nlohmann::json` sorts the keys of an object when parsing, so
    // `jobs()` could not show the order in the file.
    const std::string text = test::read_file(home / "Quillnest/data/backups.json");
    const size_t task = text.find("\"task\""), from = text.find("\"src\""), to = text.find("\"dst\""),
                 at = text.find("\"time\"");
    EXPECT_TRUE(task < from && from < to && to < at) << text;
    EXPECT_EQ(jobs()[0]["src"], src);
    EXPECT_EQ(jobs()[0]["dst"], work / "usb");
    EXPECT_NE(crontab().find("'--data-folder' '" + home.path() + "'"), std::string::npos) << crontab();
    EXPECT_NE(test::read_file(home / "config/autostart/Quillnest FolderShelter.desktop").find("--catch-up"),
              std::string::npos);
    ASSERT_TRUE(copy_ended());
    EXPECT_EQ(test::read_file(dst + "/مهم/a.txt"), "a") << result();

    page.tv->call({"selection", "set", tk::List::of(rows())});
    page.unschedule();
    EXPECT_FALSE(test::exists(home / "config/autostart/Quillnest FolderShelter.desktop")) << "no job, no catch-up";
}

TEST_F(BackupPage, UnreadableJobListIsKeptAsideAndRebuiltFromTheCrontab)
{
    fill(src, dst, "7:05");
    page.schedule();
    ASSERT_TRUE(next_second(std::time(nullptr)));
    fill(src, work / "usb", "21:30");
    page.schedule();
    const json registered = jobs();
    // Text that is not JSON at all, and valid JSON that is not a list; both must be treated as
    // unreadable.
    for (const char* damage : {"not json", R"({"task": "not a list"})"}) {
        test::write_file(home / "Quillnest/data/backups.json", damage);
        page.refresh();
        EXPECT_EQ(rows(), (std::vector<std::string>{registered[0]["task"], registered[1]["task"]})) << damage;
        EXPECT_EQ(jobs()[1], registered[1]);
        // The crontab holds the numbers 5 and 7 and not the typed text, so the rebuilt time comes
        // back padded as "07:05". The other job's 21:30 reads the same either way, which is why
        // that one can be compared whole.
        EXPECT_EQ(jobs()[0]["time"], "07:05");
        EXPECT_NE(result().find("بايظة"), std::string::npos) << result();
        // Files are matched by content as well as by name, so the one set aside in the first round
        // is not counted in the second.
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(home / "Quillnest/data"))
            if (entry.path().filename().string().starts_with("backups.json.unreadable-") &&
                test::read_file(entry.path()) == damage)
                aside.push_back(entry.path());
        EXPECT_EQ(aside.size(), 1u) << damage;
        // The "?" keeps the check from reading an empty vector when no file was set aside.
        EXPECT_NE(result().find(aside.empty() ? "?" : aside[0]), std::string::npos) << result();
    }
}

TEST_F(BackupPage, CancelThatCannotSaveTheJobListSaysSo)
{
    fill(src, dst);
    page.schedule();
    // Blocked only now, after the registration, which needed to save the list itself.
    std::filesystem::create_directories(home / "Quillnest/data/backups.json.tmp");  // in the way of the save
    boxes.clear();
    page.tv->call({"selection", "set", tk::List::of(rows())});
    page.unschedule();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "غلط");
    // The list on the disk still has the job, so the box names it and its row stays in the table.
    EXPECT_NE(boxes[0].message.find(jobs()[0]["task"].get<std::string>()), std::string::npos) << boxes[0].message;
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(BackupPage, OneCopyAtATimeThatStopsWhenAsked)
{
    // Enough data that the copy is still running when the second click and the stop arrive.
    for (int i = 0; i < 400; ++i)
        test::write_file(src + "/big" + std::to_string(i), std::string(64 * 1024, 'x'));
    fill(src, dst);
    auto disabled = [](tk::Widget& button) { return button.call({"instate", "disabled"}) == "1"; };
    EXPECT_TRUE(disabled(*page.stop_button));
    page.now();
    EXPECT_TRUE(disabled(*page.copy_button));
    EXPECT_FALSE(disabled(*page.stop_button));
    page.now();  // a second click while the copy runs starts nothing
    // Only asks for the stop; the buttons change back and the final text appears once the event
    // loop has seen the copy end.
    page.stop();
    ASSERT_TRUE(copy_ended());
    EXPECT_EQ(result().rfind("وقّفت النسخ قبل ما يخلص ✋ اتنسخ ", 0), 0u) << result();
    EXPECT_FALSE(disabled(*page.copy_button));
    EXPECT_TRUE(disabled(*page.stop_button));
    // A full copy would hold 402 files, so fewer proves that it was cut short. The loop then
    // compares whatever did arrive, byte for byte, with its source.
    EXPECT_LT(test::tree_contents(dst + "/مهم").size(), 402u);
    for (const auto& [name, content] : test::tree_contents(dst + "/مهم"))
        EXPECT_EQ(content, test::read_file(src + "/" + name)) << "no partly copied file";
}

TEST_F(BackupPage, LastRunOfEachJobFromTheLog)
{
    fill(src, dst);
    page.schedule();
    // Two runs of the same pair of folders: the later line must win. The cell shortens it to the
    // time and the failures, while the result box gives the line whole, without its CR LF.
    test::write_file(home / "Quillnest/data/backup_log.txt",
                     "2026-12-13 21:00  " + src + " -> " + dst + "  نسخ 2، متغيرش 0، فشل 0\r\n" +
                         "2026-12-14 21:00  " + src + " -> " + dst + "  نسخ 0، متغيرش 1، فشل 1\r\n");
    page.refresh();
    const std::string task = rows().at(0);
    EXPECT_EQ(tk::logical_text(root->interp().split_list(page.tv->call({"item", task, "-values"})).at(0)),
              "2026-12-14 21:00  فشل 1");
    page.tv->call({"selection", "set", tk::List::of({task})});
    // Tk reports a changed selection as an event, so the text appears only after the event loop
    // has run.
    EXPECT_TRUE(pump_until([&] { return result().rfind("آخر مرة:", 0) == 0; }, 2s)) << "the selected job's last run shows";
    EXPECT_EQ(result(), "آخر مرة:\n2026-12-14 21:00  " + src + " -> " + dst + "  نسخ 0، متغيرش 1، فشل 1");

    // On screen, for a person to look at: build/artifacts/backup_page_last_run.png
    ASSERT_TRUE(shown_whole());
    EXPECT_TRUE(test::screenshot(root->interp(), ".", "backup_page_last_run.png"));
}

// The open window follows the daily runs: a job whose run went wrong comes first, in the
// warning colour, with why; the next opening says so at once; the result box speaks only
// of the folders chosen now.
TEST_F(BackupPage, TheTableFollowsTheLogAndTellsWhatWentWrong)
{
    const std::string photos = work / "صور";
    std::filesystem::create_directories(photos);
    fill(src, dst);
    page.schedule();
    fill(photos, dst, "7:30");
    page.schedule();
    ASSERT_EQ(rows().size(), 2u);
    // Kept by name, because the rows are about to change places.
    const std::string first = rows()[0], second = rows()[1];
    const auto cells = [&](const std::string& task) {
        return root->interp().split_list(page.tv->call({"item", task, "-values"}));
    };
    // Skips the ten characters of the date, which depends on the day the test runs. The typed 7:30
    // shows here as 07:30.
    EXPECT_EQ(tk::logical_text(cells(second).at(1)).substr(10), " 07:30") << "the next run's date and time";

    // Written without calling `refresh`: the page has to notice the new lines by itself while
    // events are pumped.
    test::write_file(home / "Quillnest/data/backup_log.txt",
                     "2026-12-14 21:00  " + src + " -> " + dst + "  نسخ 2، متغيرش 0، فشل 0\r\n" +
                         "2026-12-15 07:30  " + photos + " -> " + dst + "  الهارد مش موجود\r\n");
    EXPECT_TRUE(pump_until([&] { return rows().at(0) == second; }, 5s)) << "the table follows the log";
    EXPECT_EQ(rows(), (std::vector<std::string>{second, first})) << "the job that went wrong first";
    EXPECT_EQ(tk::logical_text(cells(second).at(0)), "2026-12-15 07:30  الهارد مش موجود");
    EXPECT_EQ(page.tv->call({"item", second, "-tags"}), "went_wrong");
    EXPECT_EQ(page.tv->call({"item", first, "-tags"}), "");
    EXPECT_EQ(page.tv->call({"tag", "configure", "went_wrong", "-foreground"}), theme::BAD);

    // Opened again: told at once, once.
    boxes.clear();
    // A second page over the same data, as when the window is opened again.
    tools_files::FolderShelter again;
    again.build(root->add<tk::ttk::Frame>());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].message.find("2026-12-15 07:30  " + photos + " -> " + dst + "  الهارد مش موجود"),
              std::string::npos)
        << boxes[0].message;
    EXPECT_EQ(boxes[0].message.find(src + " ->"), std::string::npos) << "a run that went well is no news";
    // That the news was told is remembered outside the page object, so another new page stays
    // quiet.
    tools_files::FolderShelter third;
    third.build(root->add<tk::ttk::Frame>());
    EXPECT_EQ(boxes.size(), 1u);

    page.tv->call({"selection", "set", tk::List::of({second})});
    EXPECT_TRUE(pump_until([&] { return !result().empty(); }, 2s)) << "the selected job's last run shows";
    page.unschedule();
    EXPECT_EQ(result(), "") << "nothing said of a job that is gone";
    helpers::set_text(*page.out, "خلصنا ✔");
    // Setting the field is enough to clear the box, with no events pumped in between; otherwise
    // the old result would seem to speak of the new folder.
    page.src->set(photos);
    EXPECT_EQ(result(), "") << "another folder, another result";
}

TEST_F(BackupPage, InformationSaysWhenNoCronServiceRuns)
{
    fill(src, dst);
    page.schedule();
    ASSERT_EQ(boxes.size(), 1u);
    // Depends on the machine: the note is expected only where no cron runs, so it is kept here and
    // judged at the end.
    const bool warned = boxes[0].message.find("cron") != std::string::npos;

    // A running process named cron counts as the service.
    std::string cron = work / "cron";
    // Linux takes a process's short name from the file it was started from, so a copy of `sleep`
    // named cron shows up as cron.
    std::filesystem::copy_file("/bin/sleep", cron);
    pid_t pid = 0;
    // Ends the process by itself after 30 seconds, should the test stop before killing it.
    std::string seconds = "30";
    char* argv[] = {cron.data(), seconds.data(), nullptr};
    ASSERT_EQ(posix_spawn(&pid, cron.c_str(), nullptr, nullptr, argv, environ), 0);
    // The new process may still carry its parent's name for a moment after the spawn, so the name
    // is awaited before the page looks for it.
    EXPECT_TRUE(pump_until([&] { return test::read_file("/proc/" + std::to_string(pid) + "/comm") == "cron\n"; }, 5s))
        << "the stand-in runs under its name";
    boxes.clear();
    page.schedule();
    // Killed before the assertions, which could leave the test early. `waitpid` then removes the
    // dead process from the table, so that `pgrep` below does not count it as a cron of this
    // machine.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message.find("cron"), std::string::npos);
    // `pgrep -x` matches whole names and exits with a non-zero status when it finds none.
    if (system("pgrep -x 'cron|crond' >/dev/null") != 0) {
        EXPECT_TRUE(warned) << "no cron daemon here, so the first box must have said so";
    }
}

}  // namespace
