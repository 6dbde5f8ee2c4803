// The Task Scheduler's command lines and task definitions, as a stand-in schtasks.exe
// receives them.

#include <gtest/gtest.h>

#include <regex>

#include "platform/scheduler.hpp"
#include "platform/wide_text_win32.hpp"
#include "win32/stand_ins.hpp"
#include "win32/task_definition.hpp"

namespace {

using test::command_line_words;

// The value that follows `option` among `words`.
std::string option_value(const std::vector<std::string>& words, const std::string& option)
{
    // Stops one word early, so an option standing last, with no value after it, gives "" and
    // `words[i + 1]` stays in range. With a repeated option the first one wins.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == option)
            return words[i + 1];
    return "";
}

const std::string PROGRAM = R"(C:\Program Files\Quillnest\FolderShelter.exe)";

TEST(Schtasks, DailyTaskRunsOnBatteryCatchesUpAndIsNeverCutShort)
{
    test::StandIns stand_ins;
    const platform::ScheduleResult r =
        platform::scheduler().create("Quillnest Backup 1-210500", "21:05", PROGRAM, {"--backup", R"(D:\a)", R"(E:\)"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = stand_ins.lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> words = command_line_words(lines[0]);
    // The first word is the program itself and is skipped below, so `begin() + 1` needs at least
    // one word.
    ASSERT_GE(words.size(), 2u) << lines[0];
    // The definition's file name isn't known beforehand, so the expected list borrows it from the
    // words received. The order and number of words are still checked in full.
    EXPECT_EQ(std::vector<std::string>(words.begin() + 1, words.end()),
              (std::vector<std::string>{"/create", "/f", "/xml", option_value(words, "/xml"), "/tn",
                                        "Quillnest Backup 1-210500"}));
    EXPECT_FALSE(test::exists(option_value(words, "/xml"))) << "the temporary definition is removed";

    const test::TaskDefinition task = test::read_task_definition(stand_ins.task_definition_file(0));
    ASSERT_TRUE(task.read) << "a well-formed definition reached schtasks";
    EXPECT_TRUE(task.utf16_with_mark);
    EXPECT_EQ(task.root_space, "http://schemas.microsoft.com/windows/2004/02/mit/task");
    // The date may be any; the time must be the "21:05" given above, with seconds added. `at`
    // throws when the element is missing, which fails the test.
    EXPECT_TRUE(std::regex_match(task.text.at("Task/Triggers/CalendarTrigger/StartBoundary"),
                                 std::regex(R"(\d{4}-\d\d-\d\dT21:05:00)")));
    // PT0S is a duration of zero, which the Task Scheduler takes as no time limit.
    const std::pair<const char*, const char*> settings[] = {
        {"Task/Triggers/CalendarTrigger/ScheduleByDay/DaysInterval", "1"},
        {"Task/Settings/StartWhenAvailable", "true"},
        {"Task/Settings/DisallowStartIfOnBatteries", "false"},
        {"Task/Settings/StopIfGoingOnBatteries", "false"},
        {"Task/Settings/ExecutionTimeLimit", "PT0S"},
        {"Task/Settings/MultipleInstancesPolicy", "IgnoreNew"},
        {"Task/Actions/Exec/Command", PROGRAM.c_str()},
    };
    // Looks before reading, so an absent element is reported as "(missing)" with its path and the
    // remaining settings are still checked.
    for (const auto& [path, value] : settings)
        EXPECT_EQ(task.text.count(path) ? task.text.at(path) : "(missing)", value) << path;
}

TEST(Schtasks, TaskGivesBackEveryHostileAndLongFolderName)
{
    test::StandIns stand_ins;
    // Longer than the 261 characters that a task's command line once had to fit in.
    const std::string deep = R"(D:\)" + std::string(120, 'x') + R"(\)" + std::string(120, 'y') + R"(\الصور)";
    // Covers trailing backslashes, a trailing space, quotes, XML's own marks and the shell's. In
    // the last case the folders alone are 250 + 255 + 250 = 755 characters.
    const std::vector<std::vector<std::string>> cases = {
        {"--backup", R"(D:\الصور)", R"(E:\)"},
        {"--backup", R"(D:\مجلد "بين علامتين" <و> 'كمان')", R"(E:\نسخ\ )"},
        {"--backup", R"(D:\a & b | c ^ d %PATH% !x! &amp;)", R"(\\server\share\last\\)"},
        {"--backup", deep, deep + R"(\نسخة)", "--data-folder", deep},
    };
    for (const auto& args : cases) {
        const platform::ScheduleResult r = platform::scheduler().create("Quillnest Backup 1-210500", "21:05", PROGRAM, args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    // Copies are numbered by record line, so case `i` matches copy `i` only if each call left
    // exactly one line.
    ASSERT_EQ(stand_ins.lines().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // Not const: `[]` below gives an empty text for a missing element, so the comparison fails
        // instead of throwing.
        test::TaskDefinition task = test::read_task_definition(stand_ins.task_definition_file(i));
        ASSERT_TRUE(task.read) << i;
        EXPECT_EQ(task.text["Task/Actions/Exec/Command"], PROGRAM);
        // The Task Scheduler starts the program with the arguments as given: split as the
        // program splits them, they are the exact folders.
        EXPECT_EQ(platform::arguments_of(platform::wide_from_utf8("x " + task.text["Task/Actions/Exec/Arguments"])),
                  cases[i])
            << task.text["Task/Actions/Exec/Arguments"];
    }
}

TEST(Schtasks, RemovalAndRefusalReachTheCaller)
{
    test::StandIns stand_ins;
    EXPECT_EQ(platform::scheduler().remove("Quillnest Backup 2-070000").exit_code, 0);
    const std::vector<std::string> lines = stand_ins.lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> words = command_line_words(lines[0]);
    EXPECT_EQ(std::vector<std::string>(words.begin() + 1, words.end()),
              (std::vector<std::string>{"/delete", "/f", "/tn", "Quillnest Backup 2-070000"}));

    test::ScopedEnv refuse("STAND_IN_EXIT", "1");
    EXPECT_EQ(platform::scheduler().remove("Quillnest Backup 2-070000").exit_code, 1);
    EXPECT_EQ(
        platform::scheduler().create("Quillnest Backup 2-070000", "07:00", PROGRAM, {"--backup", "D:\\a", "E:\\"}).exit_code,
        1);
}

// A schtasks.exe put in the working folder (a downloads folder, say) is never the one started.
TEST(Schtasks, ProgramOfTheSameNameInTheWorkingFolderIsNotStarted)
{
    test::StandIns stand_ins;
    test::ScopedEnv system_programs(platform::SYSTEM_PROGRAMS_SETTING, nullptr);
    wchar_t saved[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(platform::wide_from_utf8(STAND_INS_DIR).c_str()));
    platform::scheduler().remove("Quillnest Backup 3-070000");  // Wine's own schtasks answers
    // The working folder belongs to the whole process, so it is put back before the check, for the
    // tests that follow.
    SetCurrentDirectoryW(saved);
    EXPECT_TRUE(stand_ins.lines().empty());
}

}  // namespace
