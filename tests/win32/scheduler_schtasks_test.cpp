// The Task Scheduler's command lines, as a stand-in schtasks.exe receives them.

#include <gtest/gtest.h>

#include "platform/scheduler.hpp"
#include "win32/stand_ins.hpp"

namespace {

using test::command_line_words;

// The value that follows `option` among `words`.
std::string option_value(const std::vector<std::string>& words, const std::string& option)
{
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == option)
            return words[i + 1];
    return "";
}

TEST(Schtasks, TaskCommandGivesBackEveryHostileFolderName)
{
    test::StandIns stand_ins;
    const std::string program = R"(C:\Program Files\Quillnest\FolderShelter.exe)";
    const std::vector<std::vector<std::string>> cases = {
        {"--backup", R"(D:\الصور)", R"(E:\)"},
        {"--backup", R"(D:\مجلد "بين علامتين")", R"(E:\نسخ\ )"},
        {"--backup", R"(D:\a & b | c ^ d %PATH% !x!)", R"(\\server\share\last\\)"},
    };
    for (const auto& args : cases) {
        const platform::ScheduleResult r = platform::scheduler().create("Quillnest Backup 1-210500", "21:05", program, args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
    }
    const std::vector<std::string> lines = stand_ins.lines();
    ASSERT_EQ(lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector<std::string> words = command_line_words(lines[i]);
        ASSERT_GE(words.size(), 2u) << lines[i];
        const std::vector<std::string> options(words.begin() + 1, words.end());
        EXPECT_EQ(options.front(), "/create");
        EXPECT_EQ(option_value(options, "/sc"), "daily");
        EXPECT_EQ(option_value(options, "/st"), "21:05");
        EXPECT_EQ(option_value(options, "/tn"), "Quillnest Backup 1-210500");
        // The Task Scheduler starts the task's command line as given: parsed again, it is
        // the program and the exact folders.
        std::vector<std::string> expected{program};
        expected.insert(expected.end(), cases[i].begin(), cases[i].end());
        EXPECT_EQ(command_line_words(option_value(options, "/tr")), expected) << lines[i];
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
}

}  // namespace
