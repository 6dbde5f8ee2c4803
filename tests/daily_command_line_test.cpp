#include "tools_files/backup/daily/daily_command_line.hpp"

#include <ostream>

#include <gtest/gtest.h>

#include "tools_files/backup/daily/job_list.hpp"

namespace tools_files {

// A command as its command line, in the failures' messages.
void PrintTo(const DailyCommand& command, std::ostream* out)
{
    for (const std::string& word : daily_command_arguments(command))
        *out << "[" << word << "]";
}

void PrintTo(const UsageError& wrong, std::ostream* out)
{
    *out << "usage error: " << wrong.message;
}

}  // namespace tools_files

namespace {

using namespace tools_files;
using Words = std::vector<std::string>;

const std::string USAGE = "الاستخدام: FolderShelter --backup <الفولدر المصدر> <فولدر النسخة>\n";

UsageError unknown(const std::string& option)
{
    return {"الاختيار ده مش معروف: " + option + "\n" + USAGE};
}

std::string shown(const Words& words)
{
    std::string text;
    for (const std::string& word : words)
        text += "[" + word + "]";
    return text;
}

static_assert(std::variant_size_v<DailyAction> == 3, "a new command needs its round trip below");

TEST(DailyCommandLine, WhatATaskIsGivenReadsBackAsTheSameCommand)
{
    struct Case {
        DailyCommand command;
        Words args;  ///< after the program
    };
    const Case cases[] = {
        {{CopyFolders{"/home/u/صور 100%", "/media/usb"}, "/home/u/.config"},
         {"--backup", "/home/u/صور 100%", "/media/usb", "--data-folder", "/home/u/.config"}},
        {{CopyFolders{R"(D:\My "Photos" \)", R"(E:\)"}, R"(C:\Users\سارة\AppData\Roaming)"},
         {"--backup", R"(D:\My "Photos" \)", R"(E:\)", "--data-folder", R"(C:\Users\سارة\AppData\Roaming)"}},
        {{CopyFolders{"", "/media/usb"}, ""}, {"--backup", "", "/media/usb"}},
        {{CatchUp{}, "/home/u/.config"}, {"--backup", "--catch-up", "--data-folder", "/home/u/.config"}},
        {{CatchUp{}, ""}, {"--backup", "--catch-up"}},
        {{RemoveDailyBackups{}, ""}, {"--backup", "--remove-daily-backups"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(daily_command_arguments(c.command), c.args) << shown(c.args);
        EXPECT_EQ(daily_command_of(c.args), c.command) << shown(c.args);
    }
}

TEST(DailyCommandLine, OtherCommandLinesAndWhatTheyAskFor)
{
    struct Case {
        Words args;  ///< after "--backup"
        ReadCommand outcome;
    };
    const Case cases[] = {
        {{}, UsageError{USAGE}},
        {{"/a"}, UsageError{USAGE}},
        {{"/a", "--data-folder", "/d"}, UsageError{USAGE}},
        {{"--verify", "/a"}, unknown("--verify")},
        {{"/a", "--bogus", "/b"}, unknown("--bogus")},
        {{"--Catch-Up"}, unknown("--Catch-Up")},
        {{"--catch-up", "/a", "/b"}, DailyCommand{CatchUp{}, ""}},
        {{"/a", "/b", "third", "--fourth"}, DailyCommand{CopyFolders{"/a", "/b"}, ""}},
        {{"--data-folder", "/d", "/a", "/b"}, DailyCommand{CopyFolders{"/a", "/b"}, "/d"}},
        {{"/a", "/b", "--data-folder", "", "--data-folder", "/d", "--data-folder", "/e"},
         DailyCommand{CopyFolders{"/a", "/b"}, "/d"}},
        {{"/a", "/b", "--data-folder"}, DailyCommand{CopyFolders{"/a", "/b"}, ""}},
        {{"--remove-daily-backups", "--data-folder", "/d"}, DailyCommand{RemoveDailyBackups{}, "/d"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read_daily_command(c.args), c.outcome) << shown(c.args);
}

TEST(DailyCommandLine, OnlyTasksThatCopyTwoFoldersAreRebuiltAsJobs)
{
    const std::vector<platform::ScheduledTask> tasks = {
        {"Quillnest Backup 1-070000", "07:00", daily_command_arguments({CopyFolders{"/a", "/b"}, "/d"})},
        {"Quillnest Backup 2-080000", "08:00", {"--backup", "/c", "/e"}},
        {"Quillnest Backup 3-090000", "09:00", daily_command_arguments({CatchUp{}, "/d"})},
        {"Quillnest Backup 4-100000", "10:00", {"--backup", "--verify", "/b"}},
        {"Quillnest Backup 5-110000", "11:00", {"/a", "/b", "/c"}},
    };
    Jobs expected = Jobs::array();
    expected.push_back(make_job("Quillnest Backup 1-070000", "/a", "/b", "07:00"));
    expected.push_back(make_job("Quillnest Backup 2-080000", "/c", "/e", "08:00"));
    EXPECT_EQ(jobs_from_tasks(tasks), expected);
}

}  // namespace
