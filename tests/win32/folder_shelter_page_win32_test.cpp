// The backup page under Wine, with the Task Scheduler played by the stand-in schtasks:
// registering, the job list, cancelling, and the scheduler's refusal.

#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "gui/tk_fixture.hpp"
#include "platform/text/utf8_path.hpp"
#include "support/files.hpp"
#include "helpers/window/form.hpp"
#include "tk/message_box.hpp"
#include "tk/variable.hpp"
#include "tools_files/backup/folder_shelter.hpp"
#include "win32/stand_ins.hpp"
#include "win32/task_definition.hpp"

namespace {

using nlohmann::json;

// These outlive a single test, so the fixture's constructor empties them before the page can show
// a box.
std::vector<std::string> box_messages;
std::vector<std::string> box_titles;

// Takes the place of the real message box: it notes the text and answers "ok" at once, so the page
// goes on without a person to press a button.
std::string record_box(tk::Widget&, const tk::Options& options)
{
    for (const tk::Option& o : options) {
        if (o.name == "-message")
            box_messages.push_back(*o.value.text());
        if (o.name == "-title")
            box_titles.push_back(*o.value.text());
    }
    return "ok";
}

// The value that follows `option` among `words`.
std::string option_value(const std::vector<std::string>& words, const std::string& option)
{
    // Comparing i + 1 with the size keeps words[i + 1] in range and copes with an empty list; an
    // option standing last counts as having no value.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == option)
            return words[i + 1];
    return "";
}

class BackupPageOnWindows : public test::TkTest {
protected:
    BackupPageOnWindows()
    {
        box_messages.clear();
        box_titles.clear();
        // The box function is shared by the whole process, so the previous one is kept and the
        // destructor puts it back for later tests.
        previous_ = tk::replace_message_box(record_box);
        std::filesystem::create_directories(platform::fs_path(src));
        std::filesystem::create_directories(platform::fs_path(dst));
        page.build(root->add<tk::ttk::Frame>());
        page.src->set(src);
        page.dst->set(dst);
        page.time->set("21:05");
    }
    ~BackupPageOnWindows() override { tk::replace_message_box(previous_); }

    json jobs() { return json::parse(test::read_file(home / "Quillnest/data/backups.json")); }
    std::vector<std::string> rows() { return root->interp().split_list(page.tv->call({"children", ""})); }

    // Members are built in this order: APPDATA must point at the temporary home before the page is
    // constructed, and the folder strings need `work`.
    test::StandIns stand_ins;
    test::TempDir home;
    test::TempDir work;
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    // The spaces, quotes and signs in the source name have a meaning to command shells, and the
    // final backslash of the destination would escape a closing quote on a Windows command line.
    // Both must reach the task unharmed.
    std::string src = work.path() + "\\مجلد 'مهم' & 100% ^!";
    std::string dst = work.path() + "\\usb\\";
    tools_files::FolderShelter page;

private:
    tk::MessageBoxFn previous_;
};

TEST_F(BackupPageOnWindows, RegisteredTaskRunsThisProgramOnTheChosenFolders)
{
    page.schedule();
    // Asserted, not expected, because the next line reads the first element of both lists.
    ASSERT_EQ(box_titles.size(), 1u);
    EXPECT_EQ(box_titles[0], "تمام") << box_messages[0];
    const json list = jobs();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["src"], src);
    EXPECT_EQ(list[0]["time"], "21:05");
    // The row's id in the list is the task's name, which is how a selected row leads back to its
    // job.
    EXPECT_EQ(rows(), std::vector<std::string>{list[0]["task"]});

    const std::vector<std::string> lines = stand_ins.lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::vector<std::string> words = test::command_line_words(lines[0]);
    EXPECT_EQ(option_value(words, "/tn"), list[0]["task"]);
    test::TaskDefinition definition = test::read_task_definition(stand_ins.task_definition_file(0));
    ASSERT_TRUE(definition.read);
    EXPECT_TRUE(definition.text["Task/Triggers/CalendarTrigger/StartBoundary"].ends_with("T21:05:00"));
    std::vector<std::string> task{definition.text["Task/Actions/Exec/Command"]};
    // The parser expects a full command line and leaves out its first word, so a dummy "x" takes
    // the program's place.
    for (const std::string& word :
         platform::arguments_of(platform::wide_from_utf8("x " + definition.text["Task/Actions/Exec/Arguments"])))
        task.push_back(word);
    // The command plus five arguments: --backup, source, destination, --data-folder and that
    // folder.
    ASSERT_EQ(task.size(), 6u) << definition.text["Task/Actions/Exec/Arguments"];
    EXPECT_TRUE(std::filesystem::equivalent(platform::fs_path(task[0]), platform::fs_path(test::program_path())));
    const std::vector<std::string> folders{"--backup", src, work.path() + "\\usb"};
    EXPECT_EQ(std::vector<std::string>(task.begin() + 1, task.begin() + 4), folders)
        << "folders are saved whole, without a final separator";
    EXPECT_EQ(task[4], "--data-folder") << "the task finds the window's per-user folder";

    // Cancelling works on the selected row, so the selection has to be made first.
    page.tv->call({"selection", "set", tk::List::of(rows())});
    page.unschedule();
    EXPECT_TRUE(jobs().empty());
    EXPECT_TRUE(rows().empty());
    const std::vector<std::string> after = stand_ins.lines();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(option_value(test::command_line_words(after[1]), "/tn"), list[0]["task"]);
    EXPECT_NE(after[1].find("/delete"), std::string::npos);
}

TEST_F(BackupPageOnWindows, RefusedRegistrationSaysSoAndKeepsTheJobList)
{
    test::ScopedEnv refuse("STAND_IN_EXIT", "1");
    page.schedule();
    ASSERT_EQ(box_messages.size(), 1u);
    // rfind with position 0 tests for a prefix; what follows the first line of the message is left
    // open.
    EXPECT_EQ(box_messages[0].rfind("الويندوز رفض يعمل الجدول:\n", 0), 0u) << box_messages[0];
    // No job was saved before, so a refused one must not even create the file.
    EXPECT_FALSE(test::exists(home / "Quillnest/data/backups.json"));
}

}  // namespace
