// The program itself, started the way the daily task starts it.

#ifndef _WIN32
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>
#include <tuple>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "common/system_errors.hpp"
#include "platform/local_time.hpp"
#include "platform/private_files.hpp"
#ifndef _WIN32
#include "platform/unique_fd_posix.hpp"
#endif
#include "platform/text/utf8_path.hpp"
#include "support/backup_versions.hpp"
#include "support/files.hpp"
#ifndef _WIN32
#include "support/local_user.hpp"
#endif
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/daily/backup_log.hpp"
#include "tools_files/backup/daily/job_lock.hpp"

namespace {

using test::read_file;

class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(platform::fs_path(src));
        std::filesystem::create_directories(dst);
        test::write_file(src + "/a.txt", "a");
        test::write_file(src + "/b.txt", "bb");
    }

    // No DISPLAY: the scheduled run must never need a screen.
    test::ProcessResult run(const std::vector<std::string>& args, const std::string& program = FOLDER_SHELTER_EXE,
                            const std::vector<std::string>& more_env = {})
    {
        std::vector<std::string> env = {"APPDATA=" + home.path(), "HOME=" + home.path(), "PATH=/usr/bin:/bin"};
        for (const std::string& more : more_env) {  // replaces a variable of the same name
            const std::string name = more.substr(0, more.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
            env.push_back(more);
        }
        return test::run_process(program, args, env);
    }

    std::string log() const { return read_file(home / "Quillnest/data/backup_log.txt"); }
    bool has_log() const { return test::exists(home / "Quillnest/data/backup_log.txt"); }

    test::TempDir home;
    test::TempDir work;
    std::string src = work / "ملفات مهمة";
    std::string dst = work / "usb";
};

TEST_F(Headless, CopiesAndAppendsOneLinePerRun)
{
    ASSERT_EQ(run({"--backup", src + "/", dst}).status, 0);
    ASSERT_EQ(run({"--backup", src + "/", dst, "third", "fourth"}).status, 0);
    EXPECT_EQ(read_file(dst + "/ملفات مهمة/b.txt"), "bb");
    // The folders as literal text: a Windows path's backslashes are no escapes.
    const std::string line = std::regex_replace("  " + src + "/ -> " + dst + "  ", std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)");
    const std::regex expected("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}" + line + "نسخ 2، متغيرش 0، فشل 0\r\n" +
                              "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}" + line + "نسخ 0، متغيرش 2، فشل 0\r\n");
    EXPECT_TRUE(std::regex_match(log(), expected)) << log();
}

// A source that is gone (renamed, or the empty mount point of a disk that is not plugged
// in) fails like a missing disk: it would otherwise log an empty copy as a good one.
TEST_F(Headless, MissingSourceIsAFailureLikeAMissingDisk)
{
    std::vector<std::string> sources = {work / "missing"};
#ifndef _WIN32
    const std::string mount_point = "/mnt/quillnest-source-" + std::to_string(getpid());
    if (mkdir(mount_point.c_str(), 0700) == 0)
        sources.push_back(mount_point);
#endif
    for (const std::string& source : sources) {
        const test::ProcessResult r = run({"--backup", source, dst});
        EXPECT_EQ(r.status, 1) << source;
        EXPECT_NE(r.err.find("الفولدر الأصلي مش موجود: " + source), std::string::npos) << r.err;
        EXPECT_NE(log().find("  " + source + " -> " + dst + "  الفولدر الأصلي مش موجود\r\n"), std::string::npos)
            << log();
    }
#ifndef _WIN32
    rmdir(mount_point.c_str());
#endif
    EXPECT_TRUE(std::filesystem::is_empty(dst));
}

// Another run holds the job: this one copies nothing, logs that it left the folders to it,
// and tells the person only when that run began more than a day ago.
TEST_F(Headless, JobAlreadyRunningIsLoggedAndOneRunningForADayIsTold)
{
    test::ScopedEnv appdata("APPDATA", home.path().c_str());
    const std::time_t now = std::time(nullptr);
    for (const std::time_t began : {now, now - 2 * 24 * 60 * 60}) {
        const platform::JobLock running = tools_files::lock_job(src + "/", dst, began);
        ASSERT_EQ(running.state(), platform::JobLock::State::held);
        const test::ProcessResult r = run({"--backup", src, dst});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err.find("شغال من " + tools_files::minute_text(platform::local_time(began))) != std::string::npos,
                  began != now)
            << r.err;
    }
    EXPECT_FALSE(test::exists(dst + "/ملفات مهمة"));
    const std::string lines = log();
    const std::string line = "  " + src + " -> " + dst + "  النسخة اللي قبلها لسه شغالة\r\n";
    const size_t first = lines.find(line);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    EXPECT_NE(first, std::string::npos) << lines;
    EXPECT_NE(lines.find(line, first + 1), std::string::npos) << lines;

    ASSERT_EQ(run({"--backup", src, dst}).status, 0) << "the folders are free once the other run is gone";
    EXPECT_EQ(read_file(dst + "/ملفات مهمة/a.txt"), "a");
    EXPECT_EQ(test::tree_contents(home / "Quillnest/data").size(), 1u) << "the log alone, no lock file";
}

// Another user's run of the same copy holds the lock on the disk, beside the copy: this run,
// with a data folder of its own, leaves the copy to it and copies once that run is gone.
TEST_F(Headless, ARunOfTheSameCopyFromAnotherDataFolderIsLeftToIt)
{
    {
        const platform::JobLock running = tools_files::lock_copy(src, dst);
        ASSERT_EQ(running.state(), platform::JobLock::State::held);
        EXPECT_EQ(run({"--backup", src + "/", dst}).status, 0);
        EXPECT_NE(log().find("  " + src + "/ -> " + dst + "  النسخة اللي قبلها لسه شغالة\r\n"), std::string::npos)
            << log();
        EXPECT_FALSE(test::exists(dst + "/ملفات مهمة"));
    }
    ASSERT_EQ(run({"--backup", src, dst}).status, 0);
    EXPECT_EQ(read_file(dst + "/ملفات مهمة/a.txt"), "a");
    EXPECT_FALSE(test::exists(dst + "/" + tools_files::copy_lock_name("ملفات مهمة"))) << "no lock file is left";
}

// A second source of the same name gets a copy folder of its own, which its line names.
TEST_F(Headless, ACopyFolderNamedApartIsNamedInTheLog)
{
    const std::string other = work / "b/ملفات مهمة";
    std::filesystem::create_directories(platform::fs_path(other));
    test::write_file(other + "/a.txt", "b");
    ASSERT_EQ(run({"--backup", src, dst}).status, 0);
    ASSERT_EQ(run({"--backup", other, dst}).status, 0);
    EXPECT_EQ(read_file(dst + "/ملفات مهمة (من b)/a.txt"), "b");
    EXPECT_NE(log().find("  " + src + " -> " + dst + "  نسخ 2، متغيرش 0، فشل 0\r\n"), std::string::npos) << log();
    const std::string apart = tools_files::join_path(dst, "ملفات مهمة (من b)", platform::native_path_style);
    EXPECT_NE(log().find("  " + other + " -> " + dst + "  نسخ 1، متغيرش 0، فشل 0، النسخة في " + apart + "\r\n"),
              std::string::npos)
        << log();
}

#ifndef _WIN32
// A holder of the disk's lock that is killed leaves no hold behind.
TEST_F(Headless, TheDisksLockGoesWithItsKilledHolder)
{
    platform::Pipe ready;
    const pid_t holder = fork();
    if (holder == 0) {
        const platform::JobLock running = tools_files::lock_copy(src, dst);
        std::ignore = write(ready.write.get(), running.state() == platform::JobLock::State::held ? "h" : "n", 1);
        pause();
        _exit(0);
    }
    char state = 0;
    EXPECT_EQ(read(ready.read.get(), &state, 1), 1);
    EXPECT_EQ(state, 'h');
    EXPECT_EQ(run({"--backup", src, dst}).status, 0);
    EXPECT_FALSE(test::exists(dst + "/ملفات مهمة")) << "left to the other run";
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_EQ(run({"--backup", src, dst}).status, 0);
    EXPECT_EQ(read_file(dst + "/ملفات مهمة/b.txt"), "bb");
}

// Root's run holds the copy's lock, in a file that only root may write: another user's run
// of the same folders, with its own data folder and its own lock there, leaves the copy.
TEST_F(Headless, AnotherUsersRunOfTheSameCopyIsLeftToIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    const test::LocalUser user;
    if (!user.made())
        GTEST_SKIP() << "no user could be made here";
    test::TempDir users_home;
    using std::filesystem::perms;
    for (const std::string& folder : {work.path(), users_home.path(), dst})
        std::filesystem::permissions(folder, perms::all);
    const platform::JobLock running = tools_files::lock_copy(src, dst);
    ASSERT_EQ(running.state(), platform::JobLock::State::held);
    const test::ProcessResult r =
        test::run_process("/usr/bin/setpriv",
                          {"--reuid=" + user.name(), "--regid=" + user.name(), "--clear-groups", FOLDER_SHELTER_EXE,
                           "--backup", src, dst},
                          {"APPDATA=" + users_home.path(), "HOME=" + users_home.path(), "PATH=/usr/bin:/bin"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(users_home / "Quillnest/data/backup_log.txt").find("النسخة اللي قبلها لسه شغالة"),
              std::string::npos);
    EXPECT_FALSE(test::exists(dst + "/ملفات مهمة"));
}
#endif

TEST_F(Headless, TooFewFoldersOrAnUnknownOptionIsAUsageErrorWithoutLogLine)
{
    for (const auto& args : {std::vector<std::string>{"--backup"}, {"--backup", src}, {"--backup", "--verify", dst}}) {
        test::ProcessResult r = run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("--backup"), std::string::npos);
    }
    EXPECT_FALSE(has_log());
}

TEST_F(Headless, TargetThatCannotBeCreatedFailsWithoutLogLine)
{
    test::write_file(work / "not-a-folder", "");
    test::ProcessResult r = run({"--backup", src, work / "not-a-folder"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(has_log());
}

// Neither something in the way inside the copy nor an unusable data folder stops the
// backup: the first is counted as failed in the log, the second reported once the copy is done.
TEST_F(Headless, OneFolderInTheWayOrAnUnusableDataFolderStillCopies)
{
    std::filesystem::create_directories(platform::fs_path(src + "/album"));
    test::write_file(src + "/album/photo.jpg", "p");
    std::filesystem::create_directories(platform::fs_path(dst + "/ملفات مهمة"));
    test::write_file(dst + "/ملفات مهمة/album", "a file where the folder belongs");
    for (int day = 0; day < 2; ++day)
        ASSERT_EQ(run({"--backup", src, dst}).status, 0);
    const std::string lines = log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
    EXPECT_NE(lines.find("نسخ 0، متغيرش 2، فشل 1\r\n"), std::string::npos) << lines;

    test::write_file(src + "/new.txt", "n");
    test::write_file(work / "not-a-folder", "");
    test::ProcessResult r = run({"--backup", src, dst}, FOLDER_SHELTER_EXE, {"APPDATA=" + work / "not-a-folder"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("السجل"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(dst + "/ملفات مهمة/new.txt"), "n");
}

// The failures file beside the log: each run that could not copy a file adds its log
// line, then its failures; a run without failures adds nothing.
TEST_F(Headless, FailuresAreWrittenBesideTheLogUnderTheRunsLine)
{
    std::filesystem::create_directories(platform::fs_path(dst + "/ملفات مهمة/a.txt"));  // where a.txt's copy goes
    for (int day = 0; day < 2; ++day)
        ASSERT_EQ(run({"--backup", src, dst}).status, 0);
    const std::string lines = log();
    const size_t second = lines.find('\n') + 1;
    const std::string failures = read_file(home / "Quillnest/data/backup_failures.txt");
    ASSERT_EQ(std::count(failures.begin(), failures.end(), '\n'), 4) << failures;
    const std::string in_the_way = tools_files::failure_cause({"a.txt", tools_files::FailureKind::in_the_way, {}});
    EXPECT_NE(failures.find("  a.txt  " + in_the_way + "\r\n"), std::string::npos) << failures;
    EXPECT_EQ(failures.substr(0, second), lines.substr(0, second)) << failures;
    const size_t second_block = failures.find('\n', second) + 1;
    EXPECT_EQ(failures.substr(second_block, lines.size() - second), lines.substr(second)) << failures;

    std::filesystem::remove(platform::fs_path(dst + "/ملفات مهمة/a.txt"));
    ASSERT_EQ(run({"--backup", src, dst}).status, 0);
    EXPECT_EQ(read_file(home / "Quillnest/data/backup_failures.txt"), failures);
}

// The daily run starts fast because the program maps none of the window's libraries.
TEST_F(Headless, DailyRunLoadsNoWindowLibrary)
{
#ifdef _WIN32
    GTEST_SKIP() << "the loader's report is Linux's; on Windows the program runs alone in the next test";
#endif
    test::ProcessResult r = run({"--backup", src, dst}, FOLDER_SHELTER_EXE, {"LD_DEBUG=files"});
    ASSERT_EQ(r.status, 0);
    ASSERT_NE(r.err.find("libc.so"), std::string::npos) << "the loader reported nothing";
    for (const char* library : {"libtk", "libtcl", "libX11", "libcurl", "libgio", "libqpdf", "libturbojpeg"})
        EXPECT_EQ(r.err.find(library), std::string::npos) << library;
}

TEST_F(Headless, WindowRunsInItsPartWhichTheDailyRunDoesNotNeed)
{
#ifndef _WIN32  // Windows needs no display: the window would open
    // Without a display the part is loaded and the toolkit itself says why no window came.
    test::ProcessResult with_part = run({});
    EXPECT_EQ(with_part.status, 1);
    EXPECT_NE(with_part.err.find("display"), std::string::npos) << with_part.err;
#endif

    const std::string alone = work / "FolderShelter";
    std::filesystem::copy_file(platform::fs_path(FOLDER_SHELTER_EXE), platform::fs_path(alone));
    test::ProcessResult without_part = run({}, alone);
    EXPECT_EQ(without_part.status, 1);
    EXPECT_NE(without_part.err.find("FolderShelter-window"), std::string::npos) << without_part.err;
    EXPECT_EQ(run({"--backup", src, dst}, alone).status, 0);
    EXPECT_EQ(read_file(dst + "/ملفات مهمة/a.txt"), "a");
}

#ifndef _WIN32  // mount points and tmpfs are Linux's; Windows drives are the next test
// A disk plugged in at a mount point under /mnt: a tmpfs mounted for the first run and
// unmounted before the second, which must find the disk missing and copy nothing.
TEST_F(Headless, UnpluggedDiskIsMissingNotFilled)
{
    const std::string mount_point = "/mnt/quillnest-test-" + std::to_string(getpid());
    std::filesystem::create_directories(mount_point);
    if (mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=4m") != 0) {
        std::filesystem::remove(mount_point);
        GTEST_SKIP() << "no tmpfs mounts here (needs root)";
    }
    EXPECT_EQ(run({"--backup", src, mount_point}).status, 0);
    EXPECT_EQ(read_file(mount_point + "/ملفات مهمة/a.txt"), "a");
    ASSERT_EQ(umount(mount_point.c_str()), 0);

    const test::ProcessResult r = run({"--backup", src, mount_point});
    const bool left_empty = std::filesystem::is_empty(mount_point);
    std::filesystem::remove_all(mount_point);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(left_empty) << "the copy went to the system's disk";
    EXPECT_NE(r.err.find("الهارد مش موجود"), std::string::npos) << r.err;
    const std::regex expected("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}  " + src + " -> " + mount_point +
                              "  نسخ 2، متغيرش 0، فشل 0\r\n" + "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}  " + src + " -> " +
                              mount_point + "  الهارد مش موجود\r\n");
    EXPECT_TRUE(std::regex_match(log(), expected)) << log();
}
#endif

#ifndef _WIN32  // libfaketime is Linux's
// The program run under a clock of the test's choosing: set back a day, then weeks on;
// set 14 months ahead, then right again. The versions keep the order of the runs, and the
// run that is far ahead removes none of them. Files' times stay true (NO_FAKE_STAT).
TEST_F(Headless, VersionsKeepTheOrderOfRunsWhenTheClockJumps)
{
    const std::string faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    if (!test::exists(faketime))
        GTEST_SKIP() << "libfaketime is not installed (Debian package faketime): " << faketime;
    struct Case {
        const char* what;
        std::vector<const char*> clocks;  // a run at each, each after a.txt changed
        std::vector<size_t> kept;         // the runs whose a.txt stays among the versions
    };
    const Case cases[] = {
        {"a day back, then 40 days later and the day after",
         {"2026-12-14 21:00:00", "2026-12-15 21:00:00", "2026-12-14 22:00:00", "2027-01-24 21:00:00",
          "2027-01-25 21:00:00"},
         {1, 2, 3}},
        {"14 months ahead, then right again",
         {"2026-12-01 21:00:00", "2026-12-02 21:00:00", "2026-12-03 21:00:00", "2026-12-04 21:00:00",
          "2028-02-05 21:00:00", "2026-12-06 21:00:00"},
         {0, 1, 2, 3, 4}},
    };
    const auto content = [](size_t run) { return "version " + std::string(run + 1, '+'); };
    for (const Case& c : cases) {
        std::filesystem::remove_all(platform::fs_path(dst));
        std::filesystem::create_directories(platform::fs_path(dst));
        for (size_t k = 0; k < c.clocks.size(); ++k) {
            test::write_file(src + "/a.txt", content(k));
            EXPECT_EQ(run({"--backup", src, dst}, FOLDER_SHELTER_EXE,
                          {"LD_PRELOAD=" + faketime, "FAKETIME=@" + std::string(c.clocks[k]), "NO_FAKE_STAT=1",
                           "TZ=UTC"})
                          .status,
                      0)
                << c.what << ", " << c.clocks[k];
        }
        std::vector<std::string> kept;
        for (size_t k : c.kept)
            kept.push_back(content(k));
        EXPECT_EQ(test::versions_of(dst, "ملفات مهمة", "a.txt"), kept) << c.what;
    }
    EXPECT_NE(log().find("ساعة الجهاز كانت قبل آخر نسخة، فالنسخ القديمة في 2026-12-15 21-00-"), std::string::npos)
        << "the run a day back says so, and the clock it saw: " << log();
    EXPECT_NE(log().find(" (الساعة 2026-12-14 22-00-0"), std::string::npos) << log();
}
#endif

TEST_F(Headless, MissingDestinationIsNeverCreated)
{
    const std::string gone = work / "usb-not-there/Backups";
    EXPECT_EQ(run({"--backup", src, gone}).status, 1);
    EXPECT_FALSE(test::exists(work / "usb-not-there"));
    EXPECT_NE(log().find("  " + src + " -> " + gone + "  الهارد مش موجود\r\n"), std::string::npos) << log();
}

TEST_F(Headless, DataFolderNamedOnTheCommandLine)
{
    test::TempDir other;
    ASSERT_EQ(run({"--backup", src, dst, "--data-folder", other.path()}).status, 0);
    EXPECT_TRUE(test::exists(other / "Quillnest/data/backup_log.txt"));
    EXPECT_FALSE(has_log());
    EXPECT_FALSE(test::exists(home / "Quillnest")) << "nothing is made in the default folder either";
}

TEST_F(Headless, CatchUpRunsEachMissedJobOnce)
{
    test::TempDir data;
    const std::string other_src = work / "تاني";
    std::filesystem::create_directories(platform::fs_path(other_src));
    test::write_file(other_src + "/c.txt", "c");
    std::filesystem::create_directories(platform::fs_path(data / "Quillnest/data"));
    // Both are due at 0:00: the first runs now, after today's due time; the second never ran.
    const nlohmann::json jobs = {
        {{"task", "Quillnest Backup 1-000000"}, {"src", src}, {"dst", dst}, {"time", "0:00"}},
        {{"task", "Quillnest Backup 2-000000"}, {"src", other_src}, {"dst", dst}, {"time", "0:00"}},
    };
    test::write_file(data / "Quillnest/data/backups.json", jobs.dump());
    ASSERT_EQ(run({"--backup", src, dst, "--data-folder", data.path()}).status, 0);

    ASSERT_EQ(run({"--backup", "--catch-up", "--data-folder", data.path()}).status, 0);
    EXPECT_EQ(read_file(dst + "/تاني/c.txt"), "c");
    const std::string once = read_file(data / "Quillnest/data/backup_log.txt");
    EXPECT_EQ(std::count(once.begin(), once.end(), '\n'), 2) << once;
    EXPECT_NE(once.find("  " + other_src + " -> " + dst + "  نسخ 1، متغيرش 0، فشل 0"), std::string::npos) << once;

    ASSERT_EQ(run({"--backup", "--catch-up", "--data-folder", data.path()}).status, 0);
    EXPECT_EQ(read_file(data / "Quillnest/data/backup_log.txt"), once) << "nothing runs twice";
}

// A file of the data folder that anyone who can write there may have planted, nested far
// deeper than any the program writes: each run goes on as without it.
TEST_F(Headless, FilesNestedTooDeepAreReadAsBroken)
{
    struct Case {
        const char* file;
        int catch_up_status;  ///< an unreadable job list is told, and the window rebuilds it
    };
    const Case cases[] = {{"links_cache.json", 0}, {"data/backups.json", 1}, {"data/backup_log_seen.json", 0}};
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    for (const Case& c : cases) {
        test::TempDir data;
        std::filesystem::create_directories(platform::fs_path(data / "Quillnest/data"));
        test::write_file(data / ("Quillnest/" + std::string(c.file)), deep);
        EXPECT_EQ(run({"--backup", src, dst, "--data-folder", data.path()}).status, 0) << c.file;
        EXPECT_EQ(run({"--backup", "--catch-up", "--data-folder", data.path()}).status, c.catch_up_status) << c.file;
        EXPECT_NE(read_file(data / "Quillnest/data/backup_log.txt").find("نسخ "), std::string::npos) << c.file;
    }
}

// A disk mounted a little after logon is waited for; one that never comes is logged missing
// once the wait is over.
TEST_F(Headless, CatchUpWaitsForALateDiskAndLogsOneThatNeverComes)
{
    test::TempDir data;
    const std::string late = work / "late usb";
    const std::string never = work / "never";
    std::filesystem::create_directories(platform::fs_path(data / "Quillnest/data"));
    const nlohmann::json jobs = {
        {{"task", "Quillnest Backup 1-000000"}, {"src", src}, {"dst", never}, {"time", "0:00"}},
        {{"task", "Quillnest Backup 2-000000"}, {"src", src}, {"dst", late}, {"time", "0:00"}},
    };
    test::write_file(data / "Quillnest/data/backups.json", jobs.dump());
    std::thread plug_in([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::filesystem::create_directories(platform::fs_path(late));
    });
    const test::ProcessResult r =
        run({"--backup", "--catch-up", "--data-folder", data.path()}, FOLDER_SHELTER_EXE, {"QUILLNEST_LATE_DISK_WAIT=1"});
    plug_in.join();
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string text = read_file(data / "Quillnest/data/backup_log.txt");
    EXPECT_NE(text.find("  " + src + " -> " + late + "  نسخ 2، متغيرش 0، فشل 0"), std::string::npos) << text;
    EXPECT_NE(text.find("  " + src + " -> " + never + "  " + tools_files::MISSING_DISK), std::string::npos) << text;
    EXPECT_LT(text.find(late), text.find(never)) << "the late disk's job ran as soon as its disk came";
}


#ifndef _WIN32
// A data file that is a link, as another user who could write the data folder would plant
// it: the run never writes or reads through it, and says so.
TEST_F(Headless, DataFilesThatAreLinksAreNeitherWrittenNorReadThrough)
{
    std::filesystem::create_directories(platform::fs_path(dst + "/ملفات مهمة/a.txt"));  // a failure to name
    ASSERT_EQ(run({"--backup", src, dst}).status, 0);
    const std::string data = home / "Quillnest/data";
    const std::string victim = work / "victim";
    const std::string link_refused = common::cause_text(platform::PrivateFileError::link);
    for (const char* name : {tools_files::BACKUP_LOG, tools_files::BACKUP_FAILURES}) {
        test::write_file(victim, "victim");
        std::filesystem::remove(data + "/" + name);
        std::filesystem::create_symlink(victim, data + "/" + name);
        const test::ProcessResult r = run({"--backup", src, dst});
        EXPECT_EQ(read_file(victim), "victim") << name;
        EXPECT_NE(r.err.find(link_refused + ": " + data + "/" + name), std::string::npos) << r.err;
        std::filesystem::remove(data + "/" + name);
    }

    // A job list through a link would name what the runs copy, and where to.
    const std::string other_dst = work / "elsewhere";
    std::filesystem::create_directories(other_dst);
    test::write_file(victim, nlohmann::json::array({{{"task", "Quillnest Backup 1-000000"}, {"src", src},
                                                     {"dst", other_dst}, {"time", "0:00"}}})
                                 .dump());
    std::filesystem::create_symlink(victim, data + "/backups.json");
    EXPECT_EQ(run({"--backup", "--catch-up"}).status, 1);
    EXPECT_FALSE(test::exists(other_dst + "/ملفات مهمة"));
}

// An administrator's run may be told a data folder that another user can write: a folder
// on the way that is not the running user's own is refused, with why, and nothing is
// written in it, while the copy itself is still made.
TEST_F(Headless, DataFolderOfAnotherUserOrOpenToOthersIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a folder that another user owns needs root";
    const test::LocalUser other;
    ASSERT_TRUE(other.uid()) << "useradd failed";
    struct Case {
        const char* folder;
        bool others_own_it;
        mode_t mode;
        platform::PrivateFileError why;
    };
    const Case cases[] = {
        {"Quillnest/data", true, 0700, platform::PrivateFileError::other_owner},
        {"Quillnest", true, 0755, platform::PrivateFileError::other_owner},
        {"Quillnest/data", false, 0777, platform::PrivateFileError::others_can_write},
        {"Quillnest", false, 0770, platform::PrivateFileError::others_can_write},  // the other user's group
    };
    for (const Case& c : cases) {
        const test::TempDir base;
        std::filesystem::create_directories(base / "Quillnest/data");
        const std::string folder = base / c.folder;
        ASSERT_EQ(chmod(folder.c_str(), c.mode), 0);
        if (c.others_own_it) {
            ASSERT_EQ(chown(folder.c_str(), *other.uid(), static_cast<gid_t>(-1)), 0);
        } else if (c.mode == 0770) {
            ASSERT_EQ(chown(folder.c_str(), static_cast<uid_t>(-1), *other.gid()), 0);
        }
        std::filesystem::remove_all(dst + "/ملفات مهمة");
        const test::ProcessResult r = run({"--backup", src, dst, "--data-folder", base.path()});
        EXPECT_EQ(r.status, 1) << c.folder;
        EXPECT_NE(r.err.find(common::cause_text(c.why) + ": " + folder), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::is_empty(base / "Quillnest/data")) << c.folder;
        EXPECT_EQ(read_file(dst + "/ملفات مهمة/a.txt"), "a") << c.folder;
    }
}

// The failures file names files of the person's private folders: the data folder and the
// files a run writes are the user's alone, also those an earlier version left open to be read.
TEST_F(Headless, DataFolderAndItsFilesAreTheUsersAlone)
{
    std::filesystem::create_directories(platform::fs_path(dst + "/ملفات مهمة/a.txt"));  // a failure to name
    const test::TempDir fresh;
    const test::TempDir earlier;
    std::filesystem::create_directories(earlier / "Quillnest/data");
    // Left open to be read, and writable by the user's own group (as a umask of 002 makes
    // them where each user has a group of their own): the user's still, and made private.
    ASSERT_EQ(chmod((earlier / "Quillnest").c_str(), 0775), 0);
    ASSERT_EQ(chmod((earlier / "Quillnest/data").c_str(), 0755), 0);
    for (const char* file : {"Quillnest/data/backup_log.txt", "Quillnest/data/backup_failures.txt"}) {
        test::write_file(earlier / file, "");
        ASSERT_EQ(chmod((earlier / file).c_str(), 0644), 0);
    }
    const std::pair<const char*, mode_t> modes[] = {
        {"Quillnest", 0700},
        {"Quillnest/data", 0700},
        {"Quillnest/data/backup_log.txt", 0600},
        {"Quillnest/data/backup_failures.txt", 0600},
    };
    for (const test::TempDir* base : {&fresh, &earlier}) {
        ASSERT_EQ(run({"--backup", src, dst, "--data-folder", base->path()}).status, 0);
        for (const auto& [name, mode] : modes) {
            struct stat st {};
            ASSERT_EQ(stat((*base / name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 07777, mode) << *base / name;
        }
    }
}

// An administrator backs up a tree in which another user planted links to root's private
// files, made the copy's folder first on a disk open to all, and planted a link in a data
// folder she can write: nothing of root's reaches her, read as her; once the copy's folder
// and the data folder are root's own, her part is copied and her links are named, not copied.
TEST_F(Headless, AsRootAnotherUsersPlantsShowHerNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    const test::LocalUser her;
    if (!her.made())
        GTEST_SKIP() << "no user could be made here";
    const auto owned_by_her = [&](const std::string& path) {
        ASSERT_EQ(lchown(path.c_str(), *her.uid(), *her.gid()), 0) << path;
    };
    const auto private_file = [](const std::string& path, const std::string& text) {
        test::write_file(path, text);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    };
    ASSERT_EQ(chmod(work.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(src.c_str(), 0755), 0);
    std::filesystem::create_directories(platform::fs_path(src + "/خاص"));
    ASSERT_EQ(chmod((src + "/خاص").c_str(), 0700), 0);
    private_file(src + "/خاص/سر.txt", "root's secret inside");
    private_file(work / "outside.txt", "root's secret outside");
    const std::string hers = src + "/ضيف";
    std::filesystem::create_directories(platform::fs_path(hers));
    test::write_file(hers + "/بتاعتها.txt", "hers");
    std::filesystem::create_symlink("../خاص/سر.txt", platform::fs_path(hers + "/inside"));
    std::filesystem::create_symlink(work / "outside.txt", platform::fs_path(hers + "/outside"));
    for (const std::string& path : {hers, hers + "/بتاعتها.txt", hers + "/inside", hers + "/outside"})
        owned_by_her(path);
    // The disk open to all, the copy's folder hers before the first run.
    ASSERT_EQ(chmod(dst.c_str(), 01777), 0);
    const std::string copy = dst + "/ملفات مهمة";
    std::filesystem::create_directories(platform::fs_path(copy));
    owned_by_her(copy);
    // A data folder she can write, with the log a link to a file of hers.
    const std::string data = work / "data";
    std::filesystem::create_directories(data + "/Quillnest/data");
    ASSERT_EQ(chmod((data + "/Quillnest/data").c_str(), 0777), 0);
    test::write_file(work / "hers.txt", "");
    owned_by_her(work / "hers.txt");
    std::filesystem::create_symlink(work / "hers.txt", data + "/Quillnest/data/backup_log.txt");

    const auto she_reads_a_secret = [&] {
        const std::string id = std::to_string(*her.uid());
        return test::run_process("/usr/bin/setpriv",
                                 {"--reuid=" + id, "--regid=" + std::to_string(*her.gid()), "--clear-groups",
                                  "/usr/bin/grep", "-rqsF", "-e", "root's secret", dst, work / "hers.txt"},
                                 {"PATH=/usr/bin:/bin"})
                   .status == 0;
    };
    EXPECT_EQ(run({"--backup", src, dst, "--data-folder", data}).status, 1);
    EXPECT_TRUE(std::filesystem::is_empty(platform::fs_path(copy))) << "her folder received the copy";
    EXPECT_EQ(read_file(work / "hers.txt"), "") << "the log was written through her link";
    EXPECT_FALSE(she_reads_a_secret());

    std::filesystem::remove_all(platform::fs_path(copy));
    EXPECT_EQ(run({"--backup", src, dst}).status, 0);
    EXPECT_EQ(read_file(copy + "/ضيف/بتاعتها.txt"), "hers");
    EXPECT_FALSE(test::exists(copy + "/ضيف/inside"));
    EXPECT_FALSE(test::exists(copy + "/ضيف/outside"));
    EXPECT_NE(log().find("فشل 2"), std::string::npos) << log();
    EXPECT_FALSE(she_reads_a_secret());
}
#endif

}  // namespace
