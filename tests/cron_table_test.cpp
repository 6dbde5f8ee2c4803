// The crontab lines of the daily backups: written, read back, and what cron makes of them.

#include "platform/text/cron_table.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/process.hpp"
#include "support/files.hpp"

namespace {

// The time turns into cron's minute-then-hour fields without padding, so "07:05" gives "5 7". Each
// word is single-quoted, and the task's name goes last, behind " # ", where replace_task_line
// finds it again.
TEST(CronTable, LineAndReplacement)
{
    EXPECT_EQ(platform::cron_line("07:05", {"/opt/q/FolderShelter", "--backup", "/home/u/صور 100%", "/media/usb"},
                                  "Quillnest Backup 1-210500"),
              "5 7 * * * '/opt/q/FolderShelter' '--backup' '/home/u/صور 100\\%' '/media/usb' # Quillnest Backup 1-210500");
    // Without the C++ escapes, a\%b is written as a\\\%b: the backslash is doubled and the percent
    // sign gets its own. Escaping only the percent sign would let cron take the folder's own
    // backslash as part of an escape.
    EXPECT_EQ(platform::cron_line("21:00", {"/p", "a\\%b", "c\\\\d"}, "t"), "0 21 * * * '/p' 'a\\\\\\%b' 'c\\\\\\\\d' # t");
    const std::string table = "MAILTO=u\n0 1 * * * backup-other # mine\n5 7 * * * old # Quillnest Backup 1-210500\n";
    EXPECT_EQ(platform::replace_task_line(table, "Quillnest Backup 1-210500", "6 8 * * * new # Quillnest Backup 1-210500"),
              "MAILTO=u\n0 1 * * * backup-other # mine\n6 8 * * * new # Quillnest Backup 1-210500\n");
    // An empty replacement removes the task's line and leaves the user's other lines as they were.
    EXPECT_EQ(platform::replace_task_line(table, "Quillnest Backup 1-210500", ""),
              "MAILTO=u\n0 1 * * * backup-other # mine\n");
    // The whole name has to match: 11 starts with 1, yet task 1 must not take task 11's line.
    EXPECT_EQ(platform::replace_task_line("x # Quillnest Backup 11-210500\n", "Quillnest Backup 1-210500", ""),
              "x # Quillnest Backup 11-210500\n");
}

// What Debian's cron does with a line's command before the shell runs it: "\\" becomes "\",
// "\%" becomes "%", and an unescaped "%" ends the command. The real daemon is run in
// scheduler_cron_test.cpp.
std::string as_cron_runs_it(const std::string& line)
{
    // "* * * " is six characters long, so the command starts right after the day, month and
    // weekday fields.
    std::string command = line.substr(line.find("* * * ") + 6);
    // Searching from the end keeps a " # " inside a quoted folder name in the command.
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
    // The brackets show where each argument starts and ends, so a name split at its spaces or
    // expanded by the shell can't pass for the original.
    test::write_file(printer, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    chmod(printer.c_str(), 0755);
    // This file appears only if the shell runs one of the touch commands hidden in the first two
    // folder names.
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
    // The third word contains " # x", which looks like the start of the task's name, and the last
    // word is empty. Both must survive the round trip.
    const std::vector<std::string> words = {"/opt/q/FolderShelter", "--backup", "it's \"q\" 100% a\\%b # x", "c\\\\d", ""};
    const std::optional<platform::CronTask> task =
        platform::read_task_line(platform::cron_line("7:05", words, "Quillnest Backup 1-070500"));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->name, "Quillnest Backup 1-070500");
    // Written from "7:05", the time comes back padded, because the fields 5 and 7 don't record how
    // it was typed.
    EXPECT_EQ(task->hhmm, "07:05");
    EXPECT_EQ(task->words, words);
    // These belong to the user or to other programs: a setting, a comment, a line without a name,
    // a shorthand schedule, and a command whose words aren't quoted the way cron_line writes them.
    for (const char* other : {"MAILTO=u", "# 0 1 * * * x # y", "0 1 * * * backup-other", "@daily x # y", "0 1 * * * $(x) # y"})
        EXPECT_FALSE(platform::read_task_line(other)) << other;
}

}  // namespace
