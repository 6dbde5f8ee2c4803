#include "tools_files/backup/copy/copy_tree.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "platform/text/temp_name.hpp"
#include "support/backup_versions.hpp"
#include "support/busy_writer.hpp"
#include "support/files.hpp"
#include "support/local_user.hpp"
#include "tools_files/backup/backup_paths.hpp"

namespace {

using test::exists;
using test::read_file;
using test::stat_of;
using test::write_file;
using tools_files::copy_tree;
using tools_files::CopyResult;
using tools_files::FailureKind;

class CopyTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        src = dir / "الصور";
        dst = dir / "usb";
        std::filesystem::create_directories(src);
        std::filesystem::create_directories(dst);
        root = dst + "/الصور";
    }

    void make(const std::string& rel, const std::string& content, long long mtime = 1700000000)
    {
        const std::string path = src + "/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        write_file(path, content);
        test::set_mtime(path, mtime, 123456789);
    }

    CopyResult run() { return copy_tree(src, dst); }

    test::TempDir dir;
    std::string src, dst, root;
};

void expect_counts(const CopyResult& r, std::uint64_t copied, std::uint64_t skipped,
                   std::uint64_t failed)
{
    EXPECT_EQ(r.copied, copied);
    EXPECT_EQ(r.skipped, skipped);
    EXPECT_EQ(r.failed, failed);
}

// Each failure named by the run as "path: kind", sorted.
std::vector<std::string> failures_of(const CopyResult& r)
{
    std::vector<std::string> named;
    for (const tools_files::CopyFailure& failure : r.failures)
        named.push_back(failure.path + ": " + std::to_string(static_cast<int>(failure.kind)));
    std::sort(named.begin(), named.end());
    return named;
}

std::string failure(const std::string& path, FailureKind kind)
{
    return path + ": " + std::to_string(static_cast<int>(kind));
}

TEST_F(CopyTree, FirstRunCopiesEverythingWithTimesSecondRunSkipsAll)
{
    make("رحلة العين السخنة/صورة 1.jpg", "jpeg bytes");
    make("رحلة العين السخنة/ملاحظات.txt", "notes");
    make("top.txt", "");
    for (int i = 0; i < 40; ++i)  // enough for both sides to be looked up at once
        make("كتير/ملف " + std::to_string(i), std::string(static_cast<size_t>(i), 'x'));
    std::filesystem::create_directories(src + "/فاضي/جواه فاضي");

    CopyResult first = run();
    expect_counts(first, 43, 0, 0);
    EXPECT_EQ(first.size, 15u + 780u);
    EXPECT_EQ(first.target_root, root);
    const struct stat s = stat_of(src + "/رحلة العين السخنة/صورة 1.jpg");
    const struct stat t = stat_of(root + "/رحلة العين السخنة/صورة 1.jpg");
    EXPECT_EQ(test::tree_contents(root), test::tree_contents(src));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/فاضي/جواه فاضي"));

    EXPECT_EQ(t.st_mtim.tv_sec, s.st_mtim.tv_sec);
    EXPECT_EQ(t.st_mtim.tv_nsec, s.st_mtim.tv_nsec);
    // The access time as it stood before the copy read the file.
    EXPECT_EQ(t.st_atim.tv_sec, 1700000000);
    EXPECT_EQ(t.st_atim.tv_nsec, 123456789);

    CopyResult second = run();
    expect_counts(second, 0, 43, 0);
    EXPECT_EQ(second.size, 0u);
    EXPECT_EQ(second.compared, 0u) << "a settled copy is never read";
    const struct stat again = stat_of(root + "/رحلة العين السخنة/صورة 1.jpg");
    EXPECT_EQ(again.st_ino, t.st_ino);
    EXPECT_EQ(again.st_ctim.tv_nsec, t.st_ctim.tv_nsec);

    make("كتير/ملف 7", "changed", 1800000000);
    expect_counts(run(), 1, 42, 0);
    EXPECT_EQ(read_file(root + "/كتير/ملف 7"), "changed");
}

TEST_F(CopyTree, ChangeDetectionByWholeSecondsAndSize)
{
    make("same-second.txt", "aaaa", 1700000000);
    make("older-same-size.txt", "bbbb", 1700000000);
    make("older-other-size.txt", "cccc", 1700000000);
    make("newer.txt", "dddd", 1700000000);
    run();

    // Changed within the same whole second, same size: taken as unchanged.
    write_file(src + "/same-second.txt", "AAAA");
    test::set_mtime(src + "/same-second.txt", 1700000000, 999000000);
    // Source now older than its copy.
    write_file(src + "/older-same-size.txt", "BBBB");
    test::set_mtime(src + "/older-same-size.txt", 1600000000);
    write_file(src + "/older-other-size.txt", "CCCCCC");
    test::set_mtime(src + "/older-other-size.txt", 1600000000);
    write_file(src + "/newer.txt", "DDDD");
    test::set_mtime(src + "/newer.txt", 1700000001);

    CopyResult r = run();
    expect_counts(r, 2, 2, 0);
    EXPECT_EQ(r.size, 10u);
    EXPECT_EQ(read_file(root + "/same-second.txt"), "aaaa");
    EXPECT_EQ(read_file(root + "/older-same-size.txt"), "bbbb");
    EXPECT_EQ(read_file(root + "/older-other-size.txt"), "CCCCCC");
    EXPECT_EQ(read_file(root + "/newer.txt"), "DDDD");
    EXPECT_EQ(stat_of(root + "/older-other-size.txt").st_mtim.tv_sec, 1600000000);
}

// A file rewritten with the same size in the second its copy was made keeps a time that
// tells nothing: such a copy, of a source not older than its run, is unsettled, and the
// next run compares it by content and copies the new one, the old among the versions.
TEST_F(CopyTree, SameSizeChangeInTheSecondOfTheCopyIsCopiedByTheNextRun)
{
    make("settled.txt", "long before the run");
    write_file(src + "/fresh.txt", "first");  // at the present time
    const long long second = stat_of(src + "/fresh.txt").st_mtim.tv_sec;
    expect_counts(run(), 2, 0, 0);

    write_file(src + "/fresh.txt", "again");
    test::set_mtime(src + "/fresh.txt", second, 0);
    const CopyResult next = run();
    expect_counts(next, 1, 1, 0);
    EXPECT_EQ(next.compared, 1u) << "only the unsettled copy is read";
    EXPECT_EQ(read_file(root + "/fresh.txt"), "again");
    EXPECT_EQ(test::versions_of(dst, "الصور", "fresh.txt"), std::vector<std::string>{"first"});
}

TEST_F(CopyTree, NothingIsDeleted)
{
    make("keep.txt", "x");
    make("gone.txt", "y");
    run();
    std::filesystem::remove(src + "/gone.txt");
    CopyResult r = run();
    expect_counts(r, 0, 1, 0);
    EXPECT_EQ(read_file(root + "/gone.txt"), "y");
    EXPECT_TRUE(exists(src + "/keep.txt"));
}

TEST_F(CopyTree, MissingSourceFailsAndCreatesNothing)
{
    CopyResult r = copy_tree(dir / "مش موجود", dst);
    expect_counts(r, 0, 0, 1);
    EXPECT_EQ(failures_of(r), std::vector<std::string>{failure("", FailureKind::vanished)});
    EXPECT_EQ(r.size, 0u);
    EXPECT_EQ(r.target_root, dst + "/مش موجود");
    EXPECT_TRUE(std::filesystem::is_empty(dst));
}

TEST_F(CopyTree, EmptySourceCreatesTheTargetRoot)
{
    CopyResult r = run();
    expect_counts(r, 0, 0, 0);
    EXPECT_TRUE(std::filesystem::is_directory(root));
}

TEST_F(CopyTree, SeparatorsDoNotChangeTheTarget)
{
    make("a.txt", "a");
    EXPECT_EQ(copy_tree(src + "//", dst).target_root, root);
    EXPECT_EQ(copy_tree(dir.path() + "//./الصور/", dst + "/").target_root, root);
}

TEST_F(CopyTree, DestinationIsTheSourcesParent)
{
    make("a.txt", "a");
    make("sub/b.txt", "b");
    const struct stat before = stat_of(src + "/a.txt");
    CopyResult r = copy_tree(src, dir.path());
    EXPECT_EQ(r.target_root, src);
    expect_counts(r, 0, 2, 0);
    EXPECT_EQ(stat_of(src + "/a.txt").st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_EQ(read_file(src + "/a.txt"), "a");
}

// Each run that replaces copies keeps them in a folder of its own among the versions,
// at their paths in the copy; a run that replaces nothing leaves no folder there.
TEST_F(CopyTree, ReplacedCopiesGoAmongTheVersionsOfTheirRun)
{
    make("رحلة/صورة.jpg", "one");
    make("ثابت.txt", "same");
    expect_counts(run(), 2, 0, 0);
    expect_counts(run(), 0, 2, 0);
    EXPECT_TRUE(test::run_folders(dst, "الصور").empty());

    make("رحلة/صورة.jpg", "two", 1700000100);
    make("جديد.txt", "new");
    expect_counts(run(), 2, 1, 0);
    make("رحلة/صورة.jpg", "three", 1700000200);
    expect_counts(run(), 1, 2, 0);
    EXPECT_EQ(read_file(root + "/رحلة/صورة.jpg"), "three");
    EXPECT_EQ(test::versions_of(dst, "الصور", "رحلة/صورة.jpg"), (std::vector<std::string>{"one", "two"}));
    const std::vector<std::string> runs = test::run_folders(dst, "الصور");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(test::tree_contents(test::versions_folder(dst, "الصور") + "/" + runs[0]).size(), 1u)
        << "only the replaced file";
}

// A run cut off between the steps of a replacement (the new copy whole under a temporary
// name, the old one moved among the versions, the new one named) never leaves the file
// without a good copy, and the next run makes the copy whole again.
TEST_F(CopyTree, ARunCutBetweenTheStepsOfAReplacementIsMadeGoodByTheNext)
{
    struct Cut {
        const char* after;
        bool old_copy_moved;
        std::vector<std::string> versions;  // after the next run
    };
    const Cut cuts[] = {
        {"the new copy was written", false, {"one"}},
        {"the old copy was moved among the versions", true, {"one"}},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.after);
        std::filesystem::remove_all(dst);
        std::filesystem::create_directories(dst);
        make("رحلة/صورة.jpg", "one");
        expect_counts(run(), 1, 0, 0);
        make("رحلة/صورة.jpg", "two, longer", 1700000100);
        write_file(root + "/رحلة/" + platform::temp_name_for("صورة.jpg", 0), "two, longer");
        if (cut.old_copy_moved) {
            const std::string earlier = test::versions_folder(dst, "الصور") + "/2026-12-14 21-00-00/رحلة";
            std::filesystem::create_directories(earlier);
            std::filesystem::rename(root + "/رحلة/صورة.jpg", earlier + "/صورة.jpg");
        }
        expect_counts(run(), 1, 0, 0);
        EXPECT_EQ(test::tree_contents(root), test::tree_contents(src)) << "no leftover, nothing missing";
        EXPECT_EQ(test::versions_of(dst, "الصور", "رحلة/صورة.jpg"), cut.versions);
    }
}

// Where the old copy cannot be kept (something else stands where the versions go), it
// stays the copy, and the file counts as failed until it can.
TEST_F(CopyTree, AnOldCopyThatCannotBeKeptStaysInPlace)
{
    make("a.txt", "one");
    expect_counts(run(), 1, 0, 0);
    write_file(test::versions_folder(dst, "الصور"), "a file in the way");
    make("a.txt", "two", 1700000100);
    const CopyResult blocked = run();
    expect_counts(blocked, 0, 0, 1);
    EXPECT_EQ(failures_of(blocked), std::vector<std::string>{failure("a.txt", FailureKind::system_error)});
    EXPECT_EQ(read_file(root + "/a.txt"), "one");
    EXPECT_EQ(test::tree_contents(root).size(), 1u) << "no temporary left beside it";

    std::filesystem::remove(test::versions_folder(dst, "الصور"));
    expect_counts(run(), 1, 0, 0);
    EXPECT_EQ(read_file(root + "/a.txt"), "two");
}

TEST_F(CopyTree, ReadOnlySourceGivesAReadOnlyCopyThatFollowsItsChanges)
{
    make("contract.pdf", "v1");
    chmod((src + "/contract.pdf").c_str(), 0444);
    expect_counts(run(), 1, 0, 0);
    EXPECT_EQ(stat_of(root + "/contract.pdf").st_mode & 0222, 0u);

    chmod((src + "/contract.pdf").c_str(), 0644);
    write_file(src + "/contract.pdf", "v2 longer");
    chmod((src + "/contract.pdf").c_str(), 0444);
    expect_counts(run(), 1, 0, 0);
    EXPECT_EQ(read_file(root + "/contract.pdf"), "v2 longer");
    EXPECT_EQ(stat_of(root + "/contract.pdf").st_mode & 0222, 0u);
    expect_counts(run(), 0, 1, 0);
}

TEST_F(CopyTree, WritableSourceGivesAWritableCopyWhateverTheUmask)
{
    make("a.txt", "a");
    chmod((src + "/a.txt").c_str(), 0644);
    const mode_t saved = umask(0277);
    CopyResult r = run();
    umask(saved);
    expect_counts(r, 1, 0, 0);
    EXPECT_NE(stat_of(root + "/a.txt").st_mode & S_IWUSR, 0u);
}

TEST_F(CopyTree, SpecialFilesFailWithoutBeingOpened)
{
    make("before.txt", "1");
    ASSERT_EQ(mkfifo((src + "/pipe").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sock_path = src + "/sock";
    ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
    sock_path.copy(addr.sun_path, sock_path.size());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    CopyResult r = run();  // a FIFO opened for reading would wait here for ever
    close(sock);
    expect_counts(r, 1, 0, 2);
    EXPECT_EQ(failures_of(r), (std::vector<std::string>{failure("pipe", FailureKind::not_a_file),
                                                         failure("sock", FailureKind::not_a_file)}));
    EXPECT_FALSE(exists(root + "/pipe"));
    EXPECT_FALSE(exists(root + "/sock"));
}

// A link is copied as the file it names inside the source; one that leads outside it, to
// another link or into a folder is named as not copied.
TEST_F(CopyTree, LinksAreFollowedToFilesInsideTheSourceButNeverElsewhereWhichAreNamedAsNotCopied)
{
    make("real/file.txt", "content");
    make("outside-folder/secret.txt", "s");
    std::filesystem::rename(src + "/outside-folder", dir / "outside-folder");
    std::filesystem::create_symlink("real/file.txt", src + "/link-to-file");
    std::filesystem::create_symlink("../real/file.txt", src + "/real/up-and-back");
    std::filesystem::create_symlink(dir / "outside-folder/secret.txt", src + "/link-outside");
    std::filesystem::create_symlink("../outside-folder/secret.txt", src + "/link-up-outside");
    std::filesystem::create_directory_symlink(dir / "outside-folder", src + "/link-to-folder");
    std::filesystem::create_directory_symlink(".", src + "/real/loop");
    std::filesystem::create_symlink("nowhere", src + "/dangling");
    std::filesystem::create_symlink("cycle-b", src + "/cycle-a");
    std::filesystem::create_symlink("cycle-a", src + "/cycle-b");

    CopyResult r = run();
    expect_counts(r, 3, 0, 7);
    EXPECT_EQ(failures_of(r), (std::vector<std::string>{failure("cycle-a", FailureKind::link_not_copied),
                                                         failure("cycle-b", FailureKind::link_not_copied),
                                                         failure("dangling", FailureKind::not_a_file),
                                                         failure("link-outside", FailureKind::link_not_copied),
                                                         failure("link-to-folder", FailureKind::link_not_copied),
                                                         failure("link-up-outside", FailureKind::link_not_copied),
                                                         failure("real/loop", FailureKind::link_not_copied)}));
    EXPECT_EQ(read_file(root + "/link-to-file"), "content");
    EXPECT_EQ(read_file(root + "/real/up-and-back"), "content");
    EXPECT_FALSE(std::filesystem::is_symlink(root + "/link-to-file"));
    EXPECT_FALSE(exists(root + "/link-outside"));
    EXPECT_FALSE(exists(root + "/link-to-folder"));
    EXPECT_FALSE(exists(root + "/real/loop"));
}

// An administrator backs up every home folder: a link another user planted in their own
// folder is never followed, else what only root may read (a file outside the source, or
// inside a folder closed to that user) would land in that user's part of the copy. Root's
// own link to a file inside the source is copied as the file, as ever.
TEST_F(CopyTree, AsRootALinkAnotherUserPlantedIsNamedAsNotCopiedAndWhatItNamesIsNowhereInTheCopy)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: a root run meeting the links of a local user it makes";
    const test::LocalUser user;
    ASSERT_TRUE(user.made()) << "useradd failed";
    make("root-only/private.txt", "root's own");
    chmod((src + "/root-only").c_str(), 0700);
    write_file(dir / "secret.txt", "outside the source");
    chmod((dir / "secret.txt").c_str(), 0600);
    make("sara/notes.txt", "sara's notes");
    std::filesystem::create_symlink(dir / "secret.txt", src + "/sara/planted-outside");
    std::filesystem::create_symlink("../root-only/private.txt", src + "/sara/planted-inside");
    for (const char* rel : {"sara", "sara/notes.txt", "sara/planted-outside", "sara/planted-inside"})
        ASSERT_EQ(lchown((src + "/" + rel).c_str(), *user.uid(), *user.gid()), 0) << rel;
    std::filesystem::create_symlink("root-only/private.txt", src + "/root-link");

    CopyResult r = run();
    EXPECT_EQ(failures_of(r), (std::vector<std::string>{failure("sara/planted-inside", FailureKind::link_not_copied),
                                                         failure("sara/planted-outside", FailureKind::link_not_copied)}));
    EXPECT_EQ(read_file(root + "/root-link"), "root's own");
    EXPECT_EQ(test::tree_contents(root + "/sara"), (std::map<std::string, std::string>{{"notes.txt", "sara's notes"}}));
    for (const auto& [path, content] : test::tree_contents(root))
        EXPECT_NE(content, "outside the source") << path;
}

TEST_F(CopyTree, DestinationInsideTheSourceIsNeverCopiedIntoItself)
{
    make("a.txt", "a");
    make("backups/old.txt", "o");
    const std::string inside = src + "/backups";
    for (int run_no = 0; run_no < 3; ++run_no) {
        make("a.txt", "a" + std::to_string(run_no), 1700000000 + run_no);  // its versions land inside too
        CopyResult r = copy_tree(src, inside);
        EXPECT_EQ(r.failed, 0u);
        EXPECT_EQ(r.copied + r.skipped, 2u) << "run " << run_no;
    }
    EXPECT_EQ(read_file(inside + "/الصور/a.txt"), "a2");
    EXPECT_EQ(read_file(inside + "/الصور/backups/old.txt"), "o");
    EXPECT_FALSE(exists(inside + "/الصور/backups/الصور/a.txt"));
    EXPECT_EQ(test::versions_of(inside, "الصور", "a.txt"), (std::vector<std::string>{"a0", "a1"}));
    EXPECT_FALSE(exists(inside + "/الصور/backups/" + tools_files::versions_name("الصور")));
    EXPECT_FALSE(exists(inside + "/الصور/backups/" + tools_files::source_mark_name("الصور")));

    // The source itself as the destination.
    std::filesystem::remove_all(inside);
    CopyResult r = copy_tree(src, src);
    EXPECT_EQ(r.copied + r.skipped, 1u);
    EXPECT_EQ(copy_tree(src, src).skipped, 1u);
    EXPECT_FALSE(exists(src + "/الصور/الصور"));
}

TEST_F(CopyTree, OnlyACopyRootThatCannotBeCreatedEndsTheCopy)
{
    make("a.txt", "a");
    write_file(dir / "blocked", "");
    EXPECT_THROW(copy_tree(src, dir / "blocked"), std::system_error);
}

// What stands in the way of one file or folder of the copy costs that part only, and is
// never replaced: each case counts as failed, and the rest of the run goes on.
TEST_F(CopyTree, WhatStandsInTheWayFailsThatPartOnly)
{
    make("a.txt", "a");
    make("z/after.txt", "z");
    make("album/1.jpg", "1");
    make("album/inner/2.jpg", "2");
    std::filesystem::create_directories(root + "/was-a-folder/kept");
    write_file(root + "/album", "a file where the folder belongs");
    // A source file as big as the folder in the copy, and older: size and time alone
    // would call it unchanged.
    const auto folder_size = static_cast<size_t>(stat_of(root + "/was-a-folder").st_size);
    make("was-a-folder", std::string(folder_size, 'f'), 1600000000);

    for (int run_no = 0; run_no < 2; ++run_no) {
        CopyResult r = run();
        EXPECT_EQ(r.failed, 3u) << "run " << run_no;  // album's two files and the file where a folder is
        EXPECT_EQ(r.copied + r.skipped, 2u);
        EXPECT_EQ(failures_of(r), (std::vector<std::string>{failure("album", FailureKind::in_the_way),
                                                             failure("was-a-folder", FailureKind::in_the_way)}));
    }
    EXPECT_EQ(read_file(root + "/album"), "a file where the folder belongs");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/was-a-folder/kept"));
    EXPECT_EQ(read_file(root + "/z/after.txt"), "z");
}

// Big enough that the threads take whole subtrees and each other's look-ups.
TEST_F(CopyTree, WideTreeSharedByTheThreadsCountsEveryFileOnce)
{
    auto name = [](int a, int b, int f) {
        return "قسم " + std::to_string(a) + "/جزء " + std::to_string(b) + "/ملف " + std::to_string(f);
    };
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 3; ++b)
            for (int f = 0; f < 20; ++f)
                make(name(a, b, f), name(a, b, f));
    expect_counts(run(), 480, 0, 0);
    EXPECT_EQ(test::tree_contents(root), test::tree_contents(src));
    expect_counts(run(), 0, 480, 0);

    for (int a = 3; a < 8; ++a)
        make(name(a, 2, 19), "changed", 1800000000);
    expect_counts(run(), 5, 475, 0);
    EXPECT_EQ(read_file(root + "/" + name(7, 2, 19)), "changed");

    // A folder that cannot be made deep inside costs its own files, on whichever thread it is met.
    std::filesystem::remove_all(root + "/قسم 7/جزء 1");
    write_file(root + "/قسم 7/جزء 1", "a file where the folder belongs");
    expect_counts(run(), 0, 460, 20);
}

TEST_F(CopyTree, PathsLongerThanThePathLimitAreCopied)
{
    // 40 levels of 200-byte names: about 8 KB of path, twice PATH_MAX.
    const std::string level(200, 'd');
    int fd = open(src.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(mkdirat(fd, level.c_str(), 0755), 0);
        int next = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
        ASSERT_GE(fd, 0);
    }
    int file = openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(write(file, "deep", 4), 4);
    close(file);
    close(fd);

    expect_counts(run(), 1, 0, 0);

    fd = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    for (int i = 0; i < 40 && fd >= 0; ++i) {
        int next = openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        close(fd);
        fd = next;
    }
    ASSERT_GE(fd, 0);
    char buf[8] = {};
    int copy = openat(fd, "deep.txt", O_RDONLY);
    EXPECT_EQ(read(copy, buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "deep");
    close(copy);
    close(fd);
}

// A write that fails midway (here: a file size limit, as a full disk would) must leave
// the previous good copy whole.
TEST_F(CopyTree, FailedReplacementKeepsThePreviousCopy)
{
    make("album.zip", "old good copy");
    run();
    write_file(src + "/album.zip", std::string(512 * 1024, 'n'));

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    CopyResult r = run();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);

    expect_counts(r, 0, 0, 1);
    EXPECT_EQ(read_file(root + "/album.zip"), "old good copy");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1)
        << "the unfinished new copy is cleaned away";

    expect_counts(run(), 1, 0, 0);
    EXPECT_EQ(read_file(root + "/album.zip").size(), 512u * 1024);
}

// A file of the user is never taken for a temporary of the copy; the temporaries that
// runs cut off left behind (named so, and only in the copy) go, however many there are.
TEST_F(CopyTree, FilesNamedLikeTemporariesAreOrdinaryFilesAndLeftoversGo)
{
    make("doc.txt", "v1");
    make(".doc.txt.shelter-part", "a file of the user");
    expect_counts(run(), 2, 0, 0);
    for (int i = 1; i <= 100; ++i)
        write_file(root + "/.doc.txt." + std::to_string(i) + ".shelter-part", "left by a run cut off");
    for (const char* content : {"version two", "version three, longer"}) {
        write_file(src + "/doc.txt", content);
        expect_counts(run(), 1, 1, 0);
        EXPECT_EQ(read_file(root + "/doc.txt"), content);
    }
    EXPECT_EQ(read_file(root + "/.doc.txt.shelter-part"), "a file of the user");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 2);
}

// A folder the run cannot read fails by its name, and the rest goes on. Root reads every
// folder, so the run is made by the user nobody in a child process.
TEST_F(CopyTree, UnreadableFolderFailsByName)
{
    make("open/a.txt", "a");
    make("closed/b.txt", "b");
    make("closed/deeper/c.txt", "c");
    chmod((src + "/closed").c_str(), 0);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_fds[0]);
        constexpr uid_t NOBODY = 65534;
        if (geteuid() == 0) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(
                     dir.path(), std::filesystem::directory_options::skip_permission_denied))
                lchown(entry.path().c_str(), NOBODY, NOBODY);
            lchown(dir.path().c_str(), NOBODY, NOBODY);
            lchown((src + "/closed").c_str(), NOBODY, NOBODY);
            if (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
                _exit(2);
        }
        const CopyResult r = copy_tree(src, dst);
        std::string text = std::to_string(r.copied) + " " + std::to_string(r.failed);
        for (const std::string& named : failures_of(r))
            text += "\n" + named;
        _exit(write(pipe_fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(pipe_fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    chmod((src + "/closed").c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(text, "1 1\n" + failure("closed", FailureKind::system_error));
}

// A file written to while it is read gives a copy that may mix old and new: it fails by
// name and never takes the file's name, neither a new file's nor that of the copy an
// earlier run made, which stays as it was and is not made a version. The run after the
// writes copies it whole.
struct ChangedWhileCopied {
    const char* name;
    bool copied_before;
};

void PrintTo(const ChangedWhileCopied& c, std::ostream* out)
{
    *out << c.name;
}

class FileChangedWhileCopied : public CopyTree, public ::testing::WithParamInterface<ChangedWhileCopied> {};

// The names and sizes of a tree's files: a short message where the content would be megabytes.
std::string listing(const std::map<std::string, std::string>& tree)
{
    std::string lines;
    for (const auto& [path, content] : tree)
        lines += path + ": " + std::to_string(content.size()) + " bytes\n";
    return lines;
}

TEST_P(FileChangedWhileCopied, NeverTakesTheFilesNameAndIsCopiedWholeNextRun)
{
    const std::string path = src + "/database.db";
    std::map<std::string, std::string> before;
    if (GetParam().copied_before) {
        make("database.db", "as the last run found it");
        expect_counts(run(), 1, 0, 0);
        before = test::tree_contents(root);
    }
    make("database.db", std::string(32 << 20, 'a'), 1800000000);
    CopyResult during;
    {
        test::BusyWriter writer(path);
        during = run();
    }
    expect_counts(during, 0, 0, 1);
    EXPECT_EQ(failures_of(during), std::vector<std::string>{failure("database.db", FailureKind::changed_while_copied)});
    const std::map<std::string, std::string> after = test::tree_contents(root);
    EXPECT_TRUE(after == before) << listing(after);
    EXPECT_TRUE(test::run_folders(dst, "الصور").empty()) << "a version was made";

    expect_counts(run(), 1, 0, 0);
    EXPECT_EQ(read_file(root + "/database.db"), read_file(path));
}

INSTANTIATE_TEST_SUITE_P(, FileChangedWhileCopied,
                         ::testing::Values(ChangedWhileCopied{"NewFile", false}, ChangedWhileCopied{"CopiedBefore", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// New files wait open for the flush that puts them in place, with their folders: a tree
// of many folders with a file each, or one huge folder, never runs the process out of
// handles, even where it may open few.
TEST_F(CopyTree, WaitingFilesNeverRunOutOfHandles)
{
    for (int i = 0; i < 300; ++i)
        make("ألبوم " + std::to_string(i) + "/صورة.jpg", std::to_string(i));
    for (int i = 0; i < 600; ++i)
        make("كبير/" + std::to_string(i), "x");
    const pid_t child = fork();
    if (child == 0) {
        const rlimit few{256, 256};
        setrlimit(RLIMIT_NOFILE, &few);
        const CopyResult r = copy_tree(src, dst);
        _exit(r.copied == 900 && r.failed == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(test::tree_contents(root).size(), 900u);
}

// A link standing where the copy's root belongs is never written through.
TEST_F(CopyTree, LinkAtTheCopysRootIsNeverWrittenThrough)
{
    make("a.txt", "a");
    const std::string elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, root);
    EXPECT_THROW(run(), std::system_error);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
}

// Appends numbered records to `path` while `run_once` runs again and again for a while;
// how many records were written.
long append_while(const std::string& path, const std::function<void()>& run_once)
{
    std::atomic<bool> stop = false;
    std::atomic<long> written = 0;
    std::thread writer([&] {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        for (long i = 0; !stop; ++i) {
            const std::string record = "record " + std::to_string(i) + "\n";
            if (write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size()))
                ++written;
        }
        close(fd);
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
    while (std::chrono::steady_clock::now() < until)
        run_once();
    stop = true;
    writer.join();
    return written;
}

long records_in(const std::string& path)
{
    const std::string text = read_file(path);
    return std::count(text.begin(), text.end(), '\n');
}

// A program appends to a file of the source while backups run. Whether the copy's root
// is the source folder itself (the destination is its parent) or the copy of the file is
// the same file on disk (a hard link), nothing is ever written onto it: every record survives.
TEST_F(CopyTree, LiveFileIsNeverCopiedOntoItself)
{
    make("sub/b.txt", "b");
    const std::string journal = src + "/journal.log";
    write_file(journal, "");
    EXPECT_TRUE(tools_files::copy_root_is_source(src, dir.path()));
    EXPECT_FALSE(tools_files::copy_root_is_source(src, dst));

    const long written = append_while(journal, [&] {
        CopyResult r = copy_tree(src, dir.path());
        EXPECT_EQ(r.target_root, src);
        expect_counts(r, 0, 2, 0);
    });
    EXPECT_EQ(records_in(journal), written);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(src), {}), 2) << "nothing added";

    run();
    std::filesystem::remove(root + "/journal.log");
    std::filesystem::create_hard_link(journal, root + "/journal.log");
    const long more = append_while(journal, [&] { EXPECT_EQ(run().failed, 0u); });
    EXPECT_EQ(records_in(journal), written + more);
    EXPECT_EQ(stat_of(root + "/journal.log").st_ino, stat_of(journal).st_ino) << "the copy was written over";
}

struct ModeCase {
    mode_t file, folder, copied_file, copied_folder;
};

// The copy keeps the source's permission bits less the creation mask, as cp does: a
// private file stays private. The owner may write the copy exactly when the source,
// and always has full access to the copy's folders.
TEST_F(CopyTree, CopyKeepsThePermissionsLessTheMask)
{
    const ModeCase cases[] = {
        {0600, 0700, 0600, 0700},
        {0640, 0750, 0640, 0750},
        {0755, 0755, 0755, 0755},
        {0666, 0777, 0644, 0755},
        {0444, 0555, 0444, 0755},
        {0400, 0500, 0400, 0700},
    };
    const mode_t saved = umask(022);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string folder = "folder " + std::to_string(i);
        make(folder + "/file", "content");
        chmod((src + "/" + folder + "/file").c_str(), cases[i].file);
        chmod((src + "/" + folder).c_str(), cases[i].folder);
    }
    chmod(src.c_str(), 0700);
    CopyResult r = run();
    umask(saved);
    expect_counts(r, std::size(cases), 0, 0);
    EXPECT_EQ(stat_of(root).st_mode & 07777, 0700u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string folder = root + "/folder " + std::to_string(i);
        EXPECT_EQ(stat_of(folder + "/file").st_mode & 07777, cases[i].copied_file) << i;
        EXPECT_EQ(stat_of(folder).st_mode & 07777, cases[i].copied_folder) << i;
        chmod((src + "/folder " + std::to_string(i)).c_str(), 0755);
    }
}

// In a backup area open to all, a copy's folder that another user made first, or that
// others may write while its source keeps them out, receives nothing: the run names it.
TEST_F(CopyTree, ACopyFolderOthersOwnOrMayWriteIsRefusedAndNamed)
{
    make("secret.txt", "private");
    make("رحلة/a.txt", "a");
    chmod(src.c_str(), 0700);
    chmod((src + "/رحلة").c_str(), 0755);
    chmod(dst.c_str(), 01777);
    expect_counts(run(), 2, 0, 0);

    make("رحلة/a.txt", "changed", 1800000000);
    chmod((root + "/رحلة").c_str(), 0775);
    CopyResult r = run();
    expect_counts(r, 0, 1, 1);
    EXPECT_EQ(failures_of(r), (std::vector<std::string>{"رحلة: " + std::to_string(int(FailureKind::open_to_others))}));
    EXPECT_EQ(read_file(root + "/رحلة/a.txt"), "a");
}

TEST_F(CopyTree, ACopyFolderAnotherUserMadeFirstReceivesNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a local user needs root";
    const test::LocalUser her;
    ASSERT_TRUE(her.made());
    make("secret.txt", "private");
    chmod(src.c_str(), 0700);
    chmod(dst.c_str(), 01777);
    std::filesystem::create_directory(root);
    ASSERT_EQ(chown(root.c_str(), *her.uid(), static_cast<gid_t>(-1)), 0);
    CopyResult r = run();
    expect_counts(r, 0, 0, 1);
    EXPECT_EQ(failures_of(r), (std::vector<std::string>{": " + std::to_string(int(FailureKind::open_to_others))}));
    EXPECT_TRUE(std::filesystem::is_empty(root));
}

// Folders the run makes in a backup area open to all are as private as the source's,
// the versions' among them, whatever the creation mask.
TEST_F(CopyTree, FoldersTheRunMakesAreAsPrivateAsTheSource)
{
    make("رحلة/a.txt", "a");
    chmod(src.c_str(), 0700);
    chmod((src + "/رحلة").c_str(), 0700);
    chmod(dst.c_str(), 01777);
    const mode_t saved = umask(0);
    expect_counts(run(), 1, 0, 0);
    make("رحلة/a.txt", "changed", 1800000000);
    CopyResult r = run();
    umask(saved);
    expect_counts(r, 1, 0, 0);
    const std::string versions = dst + "/" + tools_files::versions_name("الصور");
    std::vector<std::string> made = {root, root + "/رحلة", versions};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(versions))
        if (entry.is_directory())
            made.push_back(entry.path());
    EXPECT_EQ(made.size(), 5u);
    for (const std::string& folder : made)
        EXPECT_EQ(stat_of(folder).st_mode & 07777, 0700u) << folder;
}

// A sparse file stays sparse: only its data is read and written, holes at the end included.
TEST_F(CopyTree, SparseFilesStaySparse)
{
    constexpr off_t SIZE = 16 << 20;
    const std::string data = "data among the holes";
    const std::pair<const char*, off_t> files[] = {{"hole at the end", 4096}, {"hole at the start", SIZE - 4096}};
    for (const auto& [name, at] : files) {
        int fd = open((src + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_EQ(pwrite(fd, data.data(), data.size(), at), static_cast<ssize_t>(data.size()));
        ASSERT_EQ(ftruncate(fd, SIZE), 0);
        close(fd);
    }
    if (stat_of(src + "/hole at the end").st_blocks * 512 >= SIZE)
        GTEST_SKIP() << "the temporary folder's file system keeps no holes";
    expect_counts(run(), 2, 0, 0);
    for (const auto& [name, at] : files) {
        const struct stat copy = stat_of(root + "/" + name);
        EXPECT_EQ(copy.st_size, SIZE);
        EXPECT_LT(copy.st_blocks * 512, 1 << 20) << name;
        // The data where it was, and zeros in a hole.
        std::string read_back(data.size(), '?'), zeros(64, '?');
        int fd = open((root + "/" + name).c_str(), O_RDONLY);
        EXPECT_EQ(pread(fd, read_back.data(), read_back.size(), at), static_cast<ssize_t>(data.size()));
        EXPECT_EQ(pread(fd, zeros.data(), zeros.size(), SIZE / 2), 64);
        close(fd);
        EXPECT_EQ(read_back, data) << name;
        EXPECT_EQ(zeros, std::string(64, '\0')) << name;
    }
}

// A mount namespace of this test's own process: file systems mounted inside the source.
class CopyTreeAcrossMounts : public CopyTree {
protected:
    void SetUp() override
    {
        CopyTree::SetUp();
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no mount namespace of its own here";
    }

    // Nothing mounted here outlives the test, so removing its folder never reaches into them.
    void TearDown() override
    {
        for (auto it = mounted.rbegin(); it != mounted.rend(); ++it)
            umount2(it->c_str(), MNT_DETACH);
    }

    bool mount_at(const std::string& where, const char* type, const std::string& what = "none",
                  unsigned long flags = 0, const char* options = nullptr)
    {
        std::filesystem::create_directories(where);
        if (mount(what.c_str(), where.c_str(), type, flags, options) != 0)
            return false;
        mounted.push_back(where);
        return true;
    }

    std::vector<std::string> mounted;
};

// Backing up a whole disk: the walk never enters the system's own file systems, nor
// the destination's disk (which would copy the copy), but does enter another real one.
TEST_F(CopyTreeAcrossMounts, NeverEntersPseudoFileSystemsOrTheDestinationsDisk)
{
    const std::string usb = dir / "usb-disk";
    ASSERT_TRUE(mount_at(usb, "tmpfs"));
    dst = usb + "/backups";
    std::filesystem::create_directories(dst);
    root = dst + "/الصور";
    make("a.txt", "a");
    ASSERT_TRUE(mount_at(src + "/proc", "proc"));
    ASSERT_TRUE(mount_at(src + "/sys", "sysfs"));
    ASSERT_TRUE(mount_at(src + "/media/usb", nullptr, usb, MS_BIND));
    ASSERT_TRUE(mount_at(src + "/home", "tmpfs"));
    write_file(src + "/home/notes.txt", "n");

    CopyResult r = run();
    expect_counts(r, 2, 0, 0);
    EXPECT_EQ(read_file(root + "/home/notes.txt"), "n");
    EXPECT_FALSE(exists(root + "/proc/self"));
    EXPECT_TRUE(std::filesystem::is_empty(root + "/media")) << "no folder of the destination's disk";
}

// A full disk: what fits is copied, the rest fails by name with its cause, and no
// temporary is left taking the space.
TEST_F(CopyTreeAcrossMounts, FullDiskFailsTheFilesThatDoNotFit)
{
    const std::string usb = dir / "usb-disk";
    ASSERT_TRUE(mount_at(usb, "tmpfs", "none", 0, "size=1m"));
    dst = usb;
    root = dst + "/الصور";
    make("1.jpg", std::string(400 << 10, '1'));
    make("2.jpg", std::string(400 << 10, '2'));
    make("3.jpg", std::string(400 << 10, '3'));

    const CopyResult r = run();
    expect_counts(r, 2, 0, 1);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].error, std::errc::no_space_on_device);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 2);

    // A changed file that does not fit keeps its copy; one that fits moves its copy among
    // the versions, which costs no space, and nothing earlier is removed to make room.
    make("1.jpg", std::string(400 << 10, 'x'), 1700000100);
    const CopyResult full = run();
    expect_counts(full, 0, 1, 2);
    EXPECT_EQ(read_file(root + "/1.jpg"), std::string(400 << 10, '1'));
    make("1.jpg", "small now", 1700000200);
    expect_counts(run(), 1, 1, 1);
    EXPECT_EQ(read_file(root + "/1.jpg"), "small now");
    EXPECT_EQ(test::versions_of(dst, "الصور", "1.jpg"), std::vector<std::string>{std::string(400 << 10, '1')});
}

}  // namespace
