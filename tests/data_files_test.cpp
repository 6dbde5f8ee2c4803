/*
 * Pins down where the program keeps its data, how its JSON files are written and read back, and
 * how it names its own executable. The fixture points APPDATA into a fresh temporary home, so
 * files land in Quillnest/data there, while the test of the folder choice sets the variables
 * itself. Saved files are compared byte for byte and not just loaded again, so a change of format
 * shows even if saving and loading change together.
 */
#include "helpers/data_files.hpp"

#include <filesystem>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "platform/text/utf8_path.hpp"
#include "support/files.hpp"

namespace {

using nlohmann::json;
using test::read_file;
using test::write_file;

// `path` with the system's own separators, for comparing paths built with "/".
std::string native(const std::string& path)
{
    // make_preferred turns "/" into "\" on Windows and changes nothing on Linux, so one
    // expectation holds on both.
    return platform::utf8_string(platform::fs_path(path).make_preferred());
}

class DataFiles : public ::testing::Test {
protected:
    test::TempDir home;
    // Needs home to be built first. XDG_CONFIG_HOME and HOME can stay as they are, because APPDATA
    // is preferred to both.
    test::ScopedEnv appdata{"APPDATA", home.path().c_str()};
    std::string data_folder() const { return home / "Quillnest/data"; }
};

// Asking for a path creates the folders on the way as a side effect, but never the file itself.
TEST_F(DataFiles, FoldersAreCreatedOnFirstUse)
{
    EXPECT_EQ(native(helpers::_data_dir()), native(home / "Quillnest"));
    EXPECT_TRUE(std::filesystem::is_directory(home / "Quillnest"));
    EXPECT_EQ(native(helpers::data_path("backups.json")), native(data_folder() + "/backups.json"));
    EXPECT_TRUE(std::filesystem::is_directory(data_folder()));
    EXPECT_FALSE(test::exists(data_folder() + "/backups.json"));
    EXPECT_EQ(native(helpers::_data_dir()), native(home / "Quillnest")) << "an existing folder is fine";
}

// The format is one space of indent per level, CRLF between lines and none at the end, with Arabic
// written as plain UTF-8. Keys come out in alphabetical order, dst before task, because nlohmann's
// json sorts them.
TEST_F(DataFiles, SavedBytesAreExact)
{
    const json jobs = json::array({{{"task", "Quillnest Backup 1-210500"},
                                    {"src", "D:\\الصور"},
                                    {"dst", "E:\\"},
                                    {"time", "21:05"}}});
    helpers::save_json("backups.json", jobs);
    EXPECT_EQ(read_file(data_folder() + "/backups.json"),
              "[\r\n"
              " {\r\n"
              "  \"dst\": \"E:\\\\\",\r\n"
              "  \"src\": \"D:\\\\الصور\",\r\n"
              "  \"task\": \"Quillnest Backup 1-210500\",\r\n"
              "  \"time\": \"21:05\"\r\n"
              " }\r\n"
              "]");
    EXPECT_FALSE(test::exists(data_folder() + "/backups.json.tmp"));
    EXPECT_EQ(helpers::load_json("backups.json", json::array()), jobs);

    helpers::save_json("backups.json", json::array());
    EXPECT_EQ(read_file(data_folder() + "/backups.json"), "[]");
    // Empty containers stay on one line at any depth: {} inside the list takes no line break of
    // its own.
    helpers::save_json("nested.json", json{{"a", json::array({1, json::object()})}});
    EXPECT_EQ(read_file(data_folder() + "/nested.json"),
              "{\r\n \"a\": [\r\n  1,\r\n  {}\r\n ]\r\n}");
}

// Bad content never throws out of load_json. Valid JSON of another shape comes back as it is, so a
// caller that needs a list must check for one itself.
TEST_F(DataFiles, LoadGivesTheFallbackForAnythingUnreadable)
{
    // Holds one word, so it cannot be mistaken for an empty list that was really read.
    const json fallback = json::array({"fallback"});
    struct Case {
        const char* what;
        std::string bytes;
        json expected;
    };
    // In two cases the bytes would otherwise be valid JSON: after the byte-order mark comes a
    // plain [], and the 200,000 brackets are balanced. It is the mark and the depth alone that
    // bring the fallback.
    const Case cases[] = {
        {"empty file", "", fallback},
        {"byte-order mark", "\xEF\xBB\xBF[]", fallback},
        {"not JSON", "[1, 2", fallback},
        {"not UTF-8", "[\"\xff\xfe\"]", fallback},
        {"nested 200,000 deep", std::string(200000, '[') + std::string(200000, ']'), fallback},
        {"empty list", "[]", json::array()},
        {"empty object", "{}", json::object()},
        {"another shape", "{\"x\": 1}", json{{"x", 1}}},
        {"written by hand, LF only", "[\n \"ملف\"\n]", json::array({"ملف"})},
    };
    for (const auto& c : cases) {
        write_file(helpers::data_path("f.json"), c.bytes);
        EXPECT_EQ(helpers::load_json("f.json", fallback), c.expected) << c.what;
    }
    EXPECT_EQ(helpers::load_json("missing.json", fallback), fallback);
}

TEST_F(DataFiles, SaveFailureReachesTheCaller)
{
    // A folder blocks the save even for root, which a missing write permission would not do.
    std::filesystem::create_directories(data_folder() + "/blocked.json");  // a folder in the way
    EXPECT_THROW(helpers::save_json("blocked.json", json::array()), std::exception);
    EXPECT_TRUE(std::filesystem::is_directory(data_folder() + "/blocked.json"));
}

#ifndef _WIN32
// The job list and the seen-list: saved as the user's alone, over a file an earlier version
// left open to be read or a planted link, which is replaced and never followed.
TEST_F(DataFiles, SavedFilesAreTheUsersAloneAndLinksAreNeverFollowed)
{
    const std::string victim = home / "victim.json";
    write_file(victim, "[\"victim\"]");
    std::filesystem::create_symlink(victim, helpers::data_path("backups.json"));
    // The link's target holds a valid list, so getting the empty fallback shows that the link was
    // refused, not that its content was unreadable.
    EXPECT_EQ(helpers::load_json("backups.json", json::array()), json::array()) << "not read through the link";
    write_file(helpers::data_path("backup_log_seen.json"), "{}");
    // 0644 lets everyone read. The save has to end at 0600 and must not carry over the mode of the
    // file it replaces.
    ASSERT_EQ(chmod(helpers::data_path("backup_log_seen.json").c_str(), 0644), 0);
    for (const char* name : {"backups.json", "backup_log_seen.json"}) {
        helpers::save_json(name, json::array({1}));
        EXPECT_FALSE(std::filesystem::is_symlink(helpers::data_path(name))) << name;
        EXPECT_EQ(std::filesystem::status(helpers::data_path(name)).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << name;
    }
    EXPECT_EQ(read_file(victim), "[\"victim\"]");
    EXPECT_EQ(std::filesystem::status(data_folder()).permissions(), std::filesystem::perms::owner_all);
}
#endif

TEST(DataBase, FollowsAppdataThenXdgThenHome)
{
#ifdef _WIN32
    GTEST_SKIP() << "XDG folders are Linux's";
#endif
    test::TempDir home;
    test::ScopedEnv h("HOME", home.path().c_str());
    {
        test::ScopedEnv a("APPDATA", nullptr);
        test::ScopedEnv x("XDG_CONFIG_HOME", (home / "xdg").c_str());
        EXPECT_EQ(helpers::_data_dir(), home / "xdg/Quillnest");
    }
    {
        test::ScopedEnv a("APPDATA", nullptr);
        // The XDG rules accept absolute paths only, so a relative value counts as unset and the
        // folder falls back to .config in HOME.
        test::ScopedEnv x("XDG_CONFIG_HOME", "relative/ignored");
        EXPECT_EQ(helpers::_data_dir(), home / ".config/Quillnest");
    }
    {
        test::ScopedEnv a("APPDATA", nullptr);
        test::ScopedEnv x("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(helpers::data_path("x"), home / ".config/Quillnest/data/x");
    }
    {
        // Both variables are set to different folders, which shows that APPDATA wins on Linux too.
        test::ScopedEnv a("APPDATA", (home / "roaming").c_str());
        test::ScopedEnv x("XDG_CONFIG_HOME", (home / "xdg").c_str());
        EXPECT_EQ(helpers::_data_dir(), home / "roaming/Quillnest");
    }
}

TEST(AppCommand, IsTheRunningExecutableInQuotes)
{
#ifdef _WIN32
    GTEST_SKIP() << "/proc/self/exe is Linux's";
#endif
    const std::string command = helpers::app_command();
    // Two quotes and at least one character between them, so that path below is not empty when
    // front() is called on it.
    ASSERT_GE(command.size(), 3u);
    EXPECT_EQ(command.front(), '"');
    EXPECT_EQ(command.back(), '"');
    const std::string path = command.substr(1, command.size() - 2);
    EXPECT_EQ(path.front(), '/');
    // equivalent compares the files and not the spelling, so the test does not depend on how the
    // path is written.
    EXPECT_TRUE(std::filesystem::equivalent(path, "/proc/self/exe"));
}

}  // namespace
