#include "tools_files/backup/versions/restore.hpp"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "common/system_errors.hpp"
#include "platform/file_errors.hpp"
#include "platform/text/utf8_path.hpp"

#include "support/backup_versions.hpp"
#include "support/busy_writer.hpp"
#include "support/files.hpp"
#include "tools_files/backup/copy/copy_tree.hpp"

namespace {

using test::read_file;
using test::write_file;
using tools_files::BackupView;
using tools_files::Restored;

// tm counts years from 1900 and months from 0, so 126 and 11 mean December 2026, and moment(22)
// names the run "2026-12-15 22-00-00".
std::tm moment(int hour)
{
    std::tm at{};
    at.tm_year = 126, at.tm_mon = 11, at.tm_mday = 15, at.tm_hour = hour;
    return at;
}

// A source backed up three times, its contract changed each time and a note deleted after.
class Restore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first round has nothing to replace and makes no run. Round 2 puts "version 1" aside
        // and round 3 "version 2", so the run of day 02 holds version 1 and that of day 03 version
        // 2.
        for (int round = 1; round <= 3; ++round) {
            change("عقود/عقد.txt", "version " + std::to_string(round), round);
            change("ملاحظة.txt", "a note", 0);
            tools_files::copy_tree(src, dst);
            name_new_runs(round);
        }
        std::filesystem::remove(platform::fs_path(src + "/ملاحظة.txt"));
    }

    void change(const std::string& rel, const std::string& content, int round)
    {
        std::filesystem::create_directories(platform::fs_path(src + "/" + rel).parent_path());
        write_file(src + "/" + rel, content);
        // The three contract texts have the same length, so the time, 100 seconds later each
        // round, is what marks a change. The note always gets round 0 and so looks untouched.
        test::set_mtime(src + "/" + rel, 1700000000 + round * 100);
    }

    // Gives the run's folder that round `round` made the name of a day of its own.
    void name_new_runs(int round)
    {
        const std::string versions = test::versions_folder(dst, "مهم");
        // Runs renamed in earlier rounds are in `named` and are skipped, so only the new one gets
        // this round's day.
        for (const std::string& run : test::run_folders(dst, "مهم"))
            if (!named.count(run)) {
                const std::string day = "2026-12-0" + std::to_string(round) + " 21-00-00";
                std::filesystem::rename(platform::fs_path(versions + "/" + run), platform::fs_path(versions + "/" + day));
                named.insert(day);
            }
    }

    std::set<std::string> named;

    // The order matters: src and dst are built from dir, and backup from both.
    test::TempDir dir;
    std::string src = dir / "مهم", dst = dir / "usb";
    BackupView backup{src, dst};
};

TEST_F(Restore, AFolderShowsTheCopyAndTheVersionsTogetherAndAFileEveryVersionNewestFirst)
{
    EXPECT_EQ(backup.list({}).folders, std::vector<std::string>{"عقود"});
    // The note is listed although the source no longer has it, because the copy still does.
    EXPECT_EQ(backup.list({}).files, std::vector<std::string>{"ملاحظة.txt"});
    const std::vector<tools_files::FileVersion> versions = backup.versions({"عقود"}, "عقد.txt");
    // An assertion that stops the test, since the lines below index into the list.
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].run, "") << "the copy first";
    EXPECT_EQ(versions[0].size, std::string("version 3").size());
    EXPECT_EQ(versions[1].run, "2026-12-03 21-00-00");
    EXPECT_EQ(versions[2].run, "2026-12-02 21-00-00");
    EXPECT_EQ(backup.deleted_files({}), std::vector<std::string>{"ملاحظة.txt"});
}

// Restoring an earlier version keeps the file it replaces among the versions, and
// restoring that one undoes it; the next backup takes the restored file as a change.
TEST_F(Restore, ARestoreKeepsWhatItReplacesAndCanBeUndone)
{
    const std::string contract = src + "/عقود/عقد.txt";
    write_file(contract, "damaged by a bad save");
    tools_files::RunVersions kept = backup.restore_versions(moment(22));
    EXPECT_EQ(backup.restore({"عقود"}, "عقد.txt", "2026-12-02 21-00-00", kept).result, Restored::done);
    EXPECT_EQ(read_file(contract), "version 1");
    EXPECT_EQ(read_file(test::versions_folder(dst, "مهم") + "/2026-12-15 22-00-00/عقود/عقد.txt"),
              "damaged by a bad save");
    // An old version of the copy's size: only its new time tells the next backup.
    EXPECT_EQ(tools_files::copy_tree(src, dst).copied, 1u);
    EXPECT_EQ(read_file(dst + "/مهم/عقود/عقد.txt"), "version 1");

    // A later hour gives the undo a run folder of its own, apart from the 22-00-00 one it reads
    // from.
    tools_files::RunVersions undo = backup.restore_versions(moment(23));
    EXPECT_EQ(backup.restore({"عقود"}, "عقد.txt", "2026-12-15 22-00-00", undo).result, Restored::done);
    EXPECT_EQ(read_file(contract), "damaged by a bad save");
}

// A source file written to while the restore keeps it aside stays as it is: a copy that
// may mix old and new never stands for it among the versions, nor does the version
// take its place; the restore fails and says why.
TEST_F(Restore, AFileWrittenToWhileKeptAsideStaysInItsPlace)
{
    const std::string contract = src + "/عقود/عقد.txt";
    write_file(contract, std::string(32 << 20, 'a'));
    tools_files::RunVersions kept = backup.restore_versions(moment(22));
    tools_files::RestoreOutcome outcome;
    {
        test::BusyWriter writer(contract);
        outcome = backup.restore({"عقود"}, "عقد.txt", "2026-12-02 21-00-00", kept);
    }
    EXPECT_EQ(outcome.result, Restored::failed);
    EXPECT_EQ(outcome.error, platform::CopyError::source_changed);
    EXPECT_NE(read_file(contract), "version 1");
    EXPECT_EQ(test::versions_of(dst, "مهم", "عقود/عقد.txt").size(), 2u) << "the file was kept torn";
}

// A restore whose clock is behind the newest run's keeps what it replaces as the newest
// earlier version all the same, and the view lists it so.
TEST_F(Restore, WhatARestoreKeepsWithTheClockBehindIsTheNewestEarlierVersion)
{
    write_file(src + "/عقود/عقد.txt", "damaged by a bad save");
    std::tm behind = moment(10);
    behind.tm_mon = 10, behind.tm_mday = 30;
    tools_files::RunVersions kept = backup.restore_versions(behind);
    EXPECT_EQ(backup.restore({"عقود"}, "عقد.txt", "2026-12-02 21-00-00", kept).result, Restored::done);
    const std::vector<tools_files::FileVersion> versions = backup.versions({"عقود"}, "عقد.txt");
    ASSERT_EQ(versions.size(), 4u);
    EXPECT_EQ(versions[1].run, "2026-12-03 21-00-01 (الساعة 2026-11-30 10-00-00)");
    EXPECT_EQ(versions[1].size, std::string("damaged by a bad save").size());
    EXPECT_EQ(versions[2].run, "2026-12-03 21-00-00");
}

TEST_F(Restore, AFileDeletedFromTheSourceComesBackWhereItWas)
{
    std::filesystem::remove_all(platform::fs_path(src + "/عقود"));
    tools_files::RunVersions kept = backup.restore_versions(moment(22));
    // An empty run name means the copy itself, as in the first entry of versions(). The list
    // covers the top folder only, so the contract is restored separately below.
    for (const std::string& name : backup.deleted_files({}))
        EXPECT_EQ(backup.restore({}, name, "", kept).result, Restored::done);
    EXPECT_EQ(backup.restore({"عقود"}, "عقد.txt", "", kept).result, Restored::done) << "its folder is made again";
    EXPECT_EQ(read_file(src + "/ملاحظة.txt"), "a note");
    EXPECT_EQ(read_file(src + "/عقود/عقد.txt"), "version 3");
    EXPECT_TRUE(backup.deleted_files({}).empty());
    // The two are the runs of rounds 2 and 3; `kept` added no folder because no file was replaced.
    EXPECT_EQ(test::run_folders(dst, "مهم").size(), 2u) << "nothing was in the way: nothing kept";
}

// The backup disk may be shared: a version or the copy swapped for a link after the view
// listed it is never read through, so what the link names never reaches the source.
TEST_F(Restore, AVersionSwappedForALinkIsRefusedAndNamedAndTheSourceStaysAsItWas)
{
    const std::string secret = dir / "secret.txt";
    write_file(secret, "someone else's secret");
    std::error_code no_links;
    std::filesystem::create_symlink(platform::fs_path(secret), platform::fs_path(dir / "probe"), no_links);
    if (no_links)
        GTEST_SKIP() << "this system makes no links here (Wine makes none of its own)";
    const std::string contract = src + "/عقود/عقد.txt";
    write_file(contract, "damaged by a bad save");
    const struct {
        std::string run;
        std::string path;
    } cases[] = {
        {"2026-12-02 21-00-00", test::versions_folder(dst, "مهم") + "/2026-12-02 21-00-00/عقود/عقد.txt"},
        {"", dst + "/مهم/عقود/عقد.txt"},
    };
    const size_t runs = test::run_folders(dst, "مهم").size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run);
        bool listed = false;
        for (const tools_files::FileVersion& version : backup.versions({"عقود"}, "عقد.txt"))
            listed = listed || version.run == c.run;
        ASSERT_TRUE(listed);
        std::filesystem::remove(platform::fs_path(c.path));
        std::filesystem::create_symlink(platform::fs_path(secret), platform::fs_path(c.path));
        tools_files::RunVersions kept = backup.restore_versions(moment(22));
        const tools_files::RestoreOutcome outcome = backup.restore({"عقود"}, "عقد.txt", c.run, kept);
        EXPECT_EQ(outcome.result, Restored::failed);
        EXPECT_NE(common::cause_text(outcome.error).find("اتغيرت لاختصار"), std::string::npos);
        EXPECT_EQ(read_file(contract), "damaged by a bad save");
    }
    EXPECT_EQ(test::run_folders(dst, "مهم").size(), runs) << "nothing was kept aside";
}

}  // namespace
