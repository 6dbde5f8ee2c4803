// Daily backups: the time and name rules, the crontab lines, and the crontab itself
// played by a stand-in that keeps its table in a file.

#include <gtest/gtest.h>

#include "platform/command_line.hpp"
#include "platform/cron_table.hpp"
#include "platform/process.hpp"
#include "platform/scheduler.hpp"
#include "support/files.hpp"
#include "tools_files/backup/schedule_rules.hpp"

namespace {

using platform::PathStyle;

TEST(ScheduleRules, TimesAcceptedAndRefused)
{
    const std::pair<const char*, bool> cases[] = {
        {"21:00", true}, {"7:05", true},   {"07:05", true},  {"0:00", true},   {"23:59", true},
        {"24:00", false}, {"21:5", false}, {"21:60", false}, {"2100", false},  {"21.00", false},
        {"٢١:٠٠", false}, {" 21:00", false}, {"21:00 ", false}, {"123:00", false}, {"", false},
        {"1:5a", false},  {"29:00", false}, {"19:59", true},
    };
    for (const auto& [time, ok] : cases)
        EXPECT_EQ(tools_files::valid_time(time), ok) << "[" << time << "]";
    EXPECT_EQ(tools_files::padded_time("7:05"), "07:05");
    EXPECT_EQ(tools_files::padded_time("21:00"), "21:00");
}

TEST(ScheduleRules, TaskName)
{
    std::tm at{};
    at.tm_hour = 9;
    at.tm_min = 5;
    at.tm_sec = 7;
    EXPECT_EQ(tools_files::task_name(3, at), "Quillnest Backup 3-090507");
}

TEST(ScheduleRules, NextRunIsTodayWhileItsMinuteIsToComeElseTomorrow)
{
    const auto at = [](int year, int month, int day, int hour, int minute) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        return t;
    };
    struct Case {
        const char* time;
        std::tm now;
        const char* next;
    };
    for (const Case& c : {Case{"21:00", at(2026, 12, 14, 20, 59), "2026-12-14 21:00"},
                          Case{"21:00", at(2026, 12, 14, 21, 0), "2026-12-15 21:00"},
                          Case{"7:05", at(2026, 12, 14, 23, 30), "2026-12-15 07:05"},
                          Case{"0:00", at(2026, 12, 31, 9, 0), "2027-01-01 00:00"},
                          Case{"23:59", at(2027, 2, 28, 23, 59), "2027-03-01 23:59"}})
        EXPECT_EQ(tools_files::next_run_text(c.time, c.now), c.next) << c.time;
}

TEST(ScheduleRules, DestinationInsideTheSource)
{
    struct Case {
        const char* src;
        const char* dst;
        PathStyle style;
        bool inside;
    };
    const Case cases[] = {
        {R"(D:\Photos)", R"(D:\Photos)", PathStyle::Windows, true},
        {R"(D:\Photos)", R"(D:\Photos\Backup)", PathStyle::Windows, true},
        {R"(D:\Photos\)", R"(D:/Photos/Backup/)", PathStyle::Windows, true},
        {R"(D:\Photos)", R"(D:\Photos Backup)", PathStyle::Windows, false},
        {R"(D:\Photos)", R"(D:\)", PathStyle::Windows, false},
        {R"(D:\Photos)", R"(D:\photos\x)", PathStyle::Windows, false},  // letter case counts
        {R"(D:\)", R"(D:\Backup)", PathStyle::Windows, true},
        {"/home/u/Photos", "/home/u/Photos/2024/..", PathStyle::Posix, true},
        {"/home/u/Photos", "/home/u/PhotosBackup", PathStyle::Posix, false},
        {"/", "/media", PathStyle::Posix, true},
        {"/home/u/Photos", "/home/u", PathStyle::Posix, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools_files::inside_source(c.src, c.dst, c.style), c.inside) << c.src << " | " << c.dst;
}

TEST(WindowsQuoting, RoundTripsTheStandardRules)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"two words", "\"two words\""},
        {"", "\"\""},
        {R"(D:\)", R"(D:\)"},
        {R"(D:\My Photos\)", R"("D:\My Photos\\")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(a\\"b)", R"("a\\\\\"b")"},
    };
    for (const auto& [arg, quoted] : cases)
        EXPECT_EQ(platform::quote_windows_argument(arg), quoted) << arg;
    EXPECT_EQ(platform::quote_windows_argument(R"(D:\)", true), R"("D:\\")");
}

TEST(CronTable, LineAndReplacement)
{
    EXPECT_EQ(platform::cron_line("07:05", {"/opt/q/FolderShelter", "--backup", "/home/u/صور 100%", "/media/usb"},
                                  "Quillnest Backup 1-210500"),
              "5 7 * * * '/opt/q/FolderShelter' '--backup' '/home/u/صور 100\\%' '/media/usb' # Quillnest Backup 1-210500");
    EXPECT_EQ(platform::cron_line("21:00", {"/p", "a\\%b", "c\\\\d"}, "t"), "0 21 * * * '/p' 'a\\\\\\%b' 'c\\\\\\\\d' # t");
    const std::string table = "MAILTO=u\n0 1 * * * backup-other # mine\n5 7 * * * old # Quillnest Backup 1-210500\n";
    EXPECT_EQ(platform::replace_task_line(table, "Quillnest Backup 1-210500", "6 8 * * * new # Quillnest Backup 1-210500"),
              "MAILTO=u\n0 1 * * * backup-other # mine\n6 8 * * * new # Quillnest Backup 1-210500\n");
    EXPECT_EQ(platform::replace_task_line(table, "Quillnest Backup 1-210500", ""),
              "MAILTO=u\n0 1 * * * backup-other # mine\n");
    EXPECT_EQ(platform::replace_task_line("x # Quillnest Backup 11-210500\n", "Quillnest Backup 1-210500", ""),
              "x # Quillnest Backup 11-210500\n");
}

// What Debian's cron does with a line's command before the shell runs it: "\\" becomes "\",
// "\%" becomes "%", and an unescaped "%" ends the command. The real daemon is run in
// scheduler_cron_test.cpp.
std::string as_cron_runs_it(const std::string& line)
{
    std::string command = line.substr(line.find("* * * ") + 6);
    command = command.substr(0, command.rfind(" # "));
    std::string out;
    for (size_t i = 0; i < command.size(); ++i) {
        if (command[i] == '\\' && i + 1 < command.size() && (command[i + 1] == '%' || command[i + 1] == '\\')) {
            out += command[i + 1];
            ++i;
        } else if (command[i] == '%') {
            break;
        } else {
            out += command[i];
        }
    }
    return out;
}

TEST(CronTable, HostileFolderNamesReachTheProgramAsTwoArguments)
{
    test::TempDir dir;
    const std::string printer = dir / "print-args";
    test::write_file(printer, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    chmod(printer.c_str(), 0755);
    const std::string witness = dir / "pwned";
    const std::vector<std::string> folders = {
        "$(touch " + witness + ")", "`touch " + witness + "`", "it's \"quoted\"", "100% sure %s %%", "a b  c",
        "صور العيلة", "back\\slash", "semi;colon && rm -rf x", "*", "~user", "a\\%b", "c\\\\d", "end\\",
    };
    for (const std::string& folder : folders) {
        const std::string line = platform::cron_line("21:00", {printer, "--backup", folder, "/dst"}, "t");
        const platform::ProcessResult r = platform::run_captured("/bin/sh", {"-c", as_cron_runs_it(line)});
        EXPECT_EQ(r.out, "[--backup][" + folder + "][/dst]") << line;
    }
    EXPECT_FALSE(test::exists(witness)) << "a folder name was run";
}

TEST(CronTable, LinesReadBackAsWritten)
{
    const std::vector<std::string> words = {"/opt/q/FolderShelter", "--backup", "it's \"q\" 100% a\\%b # x", "c\\\\d", ""};
    const std::optional<platform::CronTask> task =
        platform::read_task_line(platform::cron_line("7:05", words, "Quillnest Backup 1-070500"));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->name, "Quillnest Backup 1-070500");
    EXPECT_EQ(task->hhmm, "07:05");
    EXPECT_EQ(task->words, words);
    for (const char* other : {"MAILTO=u", "# 0 1 * * * x # y", "0 1 * * * backup-other", "@daily x # y", "0 1 * * * $(x) # y"})
        EXPECT_FALSE(platform::read_task_line(other)) << other;
}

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
    ASSERT_EQ(cron.create("Quillnest Backup 1-210000", "21:00", "/bin/prog", {"--backup", "/a", "/b"}).exit_code, 0);
    EXPECT_EQ(test::read_file(dir / "table"),
              "0 21 * * * '/bin/prog' '--backup' '/a' '/b' # Quillnest Backup 1-210000\n");
    ASSERT_EQ(cron.create("Quillnest Backup 2-210001", "07:05", "/bin/prog", {"--backup", "/c", "/d"}).exit_code, 0);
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
    const platform::ScheduleResult r = cron.create("t", "21:00", "/bin/prog", {"--backup", "/a\nb", "/b"});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_NE(r.err.find("سطر جديد"), std::string::npos);
    EXPECT_FALSE(test::exists(dir / "table"));
}

TEST_F(FakeCrontab, MissingCrontabProgram)
{
    test::ScopedEnv missing("QUILLNEST_CRONTAB", "/nonexistent/crontab");
    EXPECT_NE(cron.create("t", "21:00", "/bin/prog", {}).exit_code, 0);
}

TEST(RunCaptured, InputOutputErrorAndLimits)
{
    platform::ProcessResult r = platform::run_captured("/bin/sh", {"-c", "cat; echo oops >&2; exit 4"}, "سطر\n");
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_EQ(r.out, "سطر\n");
    EXPECT_EQ(r.err, "oops\n");

    const std::string big(1 << 20, 'x');  // more than a pipe holds, both ways
    r = platform::run_captured("/bin/cat", {}, big);
    EXPECT_EQ(r.out.size(), big.size());

    r = platform::run_captured("/bin/sh", {"-c", "exec 0<&-; sleep 0.1"}, big);  // stops reading at once
    EXPECT_EQ(r.exit_code, 0);

    const auto start = std::chrono::steady_clock::now();
    r = platform::run_captured("/bin/sleep", {"10"}, "", std::chrono::milliseconds(200));
    EXPECT_EQ(r.exit_code, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));

    r = platform::run_captured("no-such-program-here", {});
    EXPECT_EQ(r.exit_code, -1);
    EXPECT_FALSE(r.err.empty());
}

}  // namespace
