// The backup onto real file systems: an ext4 disk cut off by a power failure, and the
// disks made for Windows (exFAT, FAT, NTFS) with the names they cannot hold apart or
// at all. Each disk is an image on a loop device, mounted in a namespace of the test's own.

#include "tools_files/backup/copy/copy_tree.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "support/disk_image.hpp"
#include "support/backup_versions.hpp"
#include "support/busy_writer.hpp"
#include "support/files.hpp"
#include "tools_files/backup/copy/copy_rules.hpp"

// Readable names in the failure messages and the tests' names.
namespace test {
void PrintTo(FileSystem fs, std::ostream* out)
{
    *out << name_of(fs);
}
}  // namespace test

namespace tools_files {
void PrintTo(FailureKind kind, std::ostream* out)
{
    switch (kind) {
    case FailureKind::system_error:
        *out << "system_error";
        return;
    case FailureKind::vanished:
        *out << "vanished";
        return;
    case FailureKind::not_a_file:
        *out << "not_a_file";
        return;
    case FailureKind::in_the_way:
        *out << "in_the_way";
        return;
    case FailureKind::name_not_allowed:
        *out << "name_not_allowed";
        return;
    case FailureKind::changed_while_copied:
        *out << "changed_while_copied";
        return;
    case FailureKind::link_not_copied:
        *out << "link_not_copied";
        return;
    case FailureKind::open_to_others:
        *out << "open_to_others";
        return;
    case FailureKind::too_large_for_disk:
        *out << "too_large_for_disk";
        return;
    case FailureKind::name_too_long:
        *out << "name_too_long";
        return;
    }
    *out << static_cast<int>(kind);
}
}  // namespace tools_files

namespace {

using test::DiskImage;
using test::FileSystem;
using test::read_file;
using test::stat_of;
using test::write_file;
using tools_files::case_twin_name;
using tools_files::copy_tree;
using tools_files::CopyResult;
using tools_files::FailureKind;
using Tree = std::map<std::string, std::string>;

void expect_counts(const CopyResult& r, std::uint64_t copied, std::uint64_t skipped, std::uint64_t failed)
{
    EXPECT_EQ(r.copied, copied);
    EXPECT_EQ(r.skipped, skipped);
    EXPECT_EQ(r.failed, failed);
}

// The paths whose content differs between two trees, or that one of them lacks, a line
// each: a short message where printing both trees would fill the screen with bytes.
std::string differences(const Tree& got, const Tree& want)
{
    std::string lines;
    for (const auto& [path, content] : want) {
        const auto it = got.find(path);
        if (it == got.end())
            lines += path + ": missing\n";
        else if (it->second != content)
            lines += path + ": other content\n";
    }
    for (const auto& [path, content] : got)
        if (!want.count(path))
            lines += path + ": not in the source\n";
    return lines;
}

// A source folder in the temporary folder, and its copy's place on a disk image.
class OnDisk : public ::testing::Test {
protected:
    void use(FileSystem fs, const DiskImage::Options& options = {})
    {
        if (const std::string why = test::disks_unavailable(fs); !why.empty())
            GTEST_SKIP() << why;
        disk = std::make_unique<DiskImage>(fs, options);
        // fusefat, the FAT driver at hand, refuses every name beyond ASCII (which a FAT
        // disk itself holds well).
        const std::string name = fs == FileSystem::fat ? "photos" : "الصور";
        src = dir / name;
        std::filesystem::create_directories(src);
        dst = disk->mount_point();
        root = dst + "/" + name;
    }

    void make(const std::string& rel, const std::string& content, long long mtime = 1700000000)
    {
        const std::string path = src + "/" + rel;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        write_file(path, content);
        test::set_mtime(path, mtime);
    }

    CopyResult run() { return copy_tree(src, dst); }

    test::TempDir dir;
    std::unique_ptr<DiskImage> disk;  // after dir: unmounted before the folder goes
    std::string src, dst, root;
};

class OnDiskOf : public OnDisk, public ::testing::WithParamInterface<FileSystem> {
protected:
    void SetUp() override { use(GetParam()); }
};

std::string name_of_param(const ::testing::TestParamInfo<FileSystem>& info)
{
    return test::name_of(info.param);
}

// ext4 as the kernel writes it. Mounted with commit=1, the journal takes each second's
// names, sizes and times to the disk, while the data of new files waits in memory for
// the delayed allocation's write-back (half a minute by default). Two seconds after the
// run the disk holds every new name with its size and time, and only the data the copy
// itself made sure of: that is where the power is cut. (FUSE drivers write names and
// data through the loop device's cache alike, so on exFAT a cut keeps both or neither
// and shows nothing.)
TEST_F(OnDisk, PowerCutSoonAfterARunIsMadeGoodByTheNextRun)
{
    DiskImage::Options quick_journal;
    quick_journal.mount_options = "commit=1";
    use(FileSystem::ext4, quick_journal);
    if (IsSkipped())
        return;
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i) {
        std::string content(1 + random() % 20000, '\0');
        std::generate(content.begin(), content.end(), [&] { return static_cast<char>(random()); });
        make((i % 2 ? "ألبوم/صورة " : "ملف ") + std::to_string(i), content);
    }
    ASSERT_EQ(run().copied, 50u);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const std::string cut = dir / "cut.img";
    disk->copy_image_while_mounted(cut);

    DiskImage after(FileSystem::ext4, cut);
    const std::string root_after = after.mount_point() + "/الصور";
    ASSERT_EQ(test::tree_contents(root_after).size(), 50u)
        << "the cut came before the names reached the disk: it tells nothing";
    EXPECT_EQ(copy_tree(src, after.mount_point()).failed, 0u);
    const std::string wrong = differences(test::tree_contents(root_after), test::tree_contents(src));
    EXPECT_TRUE(wrong.empty()) << wrong;
}

class WindowsDisk : public OnDiskOf {};
class UnicodeWindowsDisk : public OnDiskOf {};

// A Windows disk takes "Report.txt" and "report.txt" for one name: the name whose bytes
// sort first keeps it, the other is kept under its marked name, files and folders alike,
// and the marked names are found again on the next run.
TEST_P(UnicodeWindowsDisk, NamesDifferingOnlyInCaseAreBothKept)
{
    make("Report.txt", "capital R");
    make("report.txt", "small r");
    make("Notes/inside.txt", "in the folder");  // the folder sorts first
    make("notes", "a file");
    make("Photos", "a file");  // the file sorts first
    make("photos/beach.jpg", "jpeg");
    const Tree expected = {
        {"Report.txt", "capital R"},
        {case_twin_name("report.txt"), "small r"},
        {"Notes/inside.txt", "in the folder"},
        {case_twin_name("notes"), "a file"},
        {"Photos", "a file"},
        {case_twin_name("photos") + "/beach.jpg", "jpeg"},
    };
    expect_counts(run(), 6, 0, 0);
    EXPECT_EQ(test::tree_contents(root), expected);
    expect_counts(run(), 0, 6, 0);
    EXPECT_EQ(test::tree_contents(root), expected);
}

// Names such a disk cannot hold (or holds as another name Windows cannot open) fail
// by name, each listed with its path; the ordinary file beside them is copied.
TEST_P(WindowsDisk, NamesTheDiskCannotHoldFailByName)
{
    const std::string folder = "papers/";
    const std::string refused[] = {"CON", "aux.txt", "trailing.", "trailing ", "a:b", "what?", "star*"};
    make(folder + "plain.txt", "fine");
    std::set<std::pair<std::string, FailureKind>> expected;
    for (const std::string& name : refused) {
        make(folder + name, name);
        expected.insert({folder + name, FailureKind::name_not_allowed});
    }
    const CopyResult r = run();
    expect_counts(r, 1, 0, std::size(refused));
    std::set<std::pair<std::string, FailureKind>> failures;
    for (const auto& f : r.failures) {
        failures.insert({f.path, f.kind});
        EXPECT_FALSE(f.error) << f.path << ": " << f.error.message();
    }
    EXPECT_EQ(failures, expected);
    EXPECT_EQ(test::tree_contents(root), (Tree{{folder + "plain.txt", "fine"}}));
}

// Without unnamed files (FUSE offers none) a replacement is written under a hidden
// temporary name first; one cut off midway leaves it behind. The next run removes such
// leftovers, is never stopped by however many there are, and keeps a file of the user
// that only looks like one.
TEST_P(UnicodeWindowsDisk, LeftoverTemporariesGoAndNeverBlockAnUpdate)
{
    make("doc.txt", "version one");
    make(".doc.txt.shelter-part", "a file of the user");
    expect_counts(run(), 2, 0, 0);
    for (unsigned attempt = 1; attempt < 100; ++attempt)
        write_file(root + "/.doc.txt." + std::to_string(attempt) + ".shelter-part", "left over");
    write_file(root + "/.gone.txt.shelter-part", "left over");

    make("doc.txt", "version two, longer", 1800000000);
    expect_counts(run(), 1, 1, 0);
    const std::string wrong = differences(test::tree_contents(root), test::tree_contents(src));
    EXPECT_TRUE(wrong.empty()) << wrong;
}

// A replaced copy goes among the versions by a rename on its disk, never a copy: a disk
// without hard links (exFAT) keeps it as well as any.
TEST_P(UnicodeWindowsDisk, ReplacedCopiesAreKeptAmongTheVersions)
{
    make("عقود/doc.txt", "version one");
    expect_counts(run(), 1, 0, 0);
    make("عقود/doc.txt", "version two, longer", 1800000000);
    expect_counts(run(), 1, 0, 0);
    EXPECT_EQ(read_file(root + "/عقود/doc.txt"), "version two, longer");
    EXPECT_EQ(test::versions_of(dst, "الصور", "عقود/doc.txt"), std::vector<std::string>{"version one"});
    expect_counts(run(), 0, 1, 0);
}

// A file written to while it is copied fails and never takes its name, though on such a
// disk it is written under a temporary one: a new file has no copy, and the copy an earlier
// run made stays as it was, never among the versions. The run after the writes copies both.
TEST_P(UnicodeWindowsDisk, FilesWrittenToWhileCopiedNeverTakeTheirNames)
{
    make("old.db", "as the last run found it");
    expect_counts(run(), 1, 0, 0);
    const Tree before = test::tree_contents(root);
    make("old.db", std::string(4 << 20, 'a'), 1800000000);
    make("new.db", std::string(4 << 20, 'a'), 1800000000);
    CopyResult during;
    {
        test::BusyWriter old_one(src + "/old.db"), new_one(src + "/new.db");
        during = run();
    }
    expect_counts(during, 0, 0, 2);
    for (const auto& f : during.failures)
        EXPECT_EQ(f.kind, FailureKind::changed_while_copied) << f.path;
    const std::string torn = differences(test::tree_contents(root), before);
    EXPECT_TRUE(torn.empty()) << "against the earlier run's copy:\n" << torn;
    EXPECT_TRUE(test::run_folders(dst, "الصور").empty()) << "a version was made";

    expect_counts(run(), 2, 0, 0);
    const std::string wrong = differences(test::tree_contents(root), test::tree_contents(src));
    EXPECT_TRUE(wrong.empty()) << wrong;
}

INSTANTIATE_TEST_SUITE_P(, WindowsDisk, ::testing::Values(FileSystem::exfat, FileSystem::fat, FileSystem::ntfs),
                         name_of_param);
// Not FAT: its driver here keeps neither long names (it cuts ".doc.txt.41.shelter-part"
// short) nor the marked names, which are partly Arabic.
INSTANTIATE_TEST_SUITE_P(, UnicodeWindowsDisk, ::testing::Values(FileSystem::exfat, FileSystem::ntfs), name_of_param);

// A file larger than FAT holds (a sparse one here, made at once) is named with the
// disk's cause before anything of it is written, at every run: the disk keeps its free
// room, and the file beside it is copied.
TEST_F(OnDisk, FileLargerThanFatHoldsIsNamedBeforeAByteIsWritten)
{
    use(FileSystem::fat);
    if (IsSkipped())
        return;
    make("notes.txt", "small");
    make("film.mkv", "");
    std::filesystem::resize_file(src + "/film.mkv", std::uintmax_t{4} << 30);
    const auto free_room = [&] { return std::filesystem::space(dst).free; };
    const std::uintmax_t before = free_room();
    for (int run_number = 0; run_number < 2; ++run_number) {
        const CopyResult r = run();
        expect_counts(r, run_number == 0 ? 1 : 0, run_number, 1);
        ASSERT_EQ(r.failures.size(), 1u);
        EXPECT_EQ(r.failures[0].path, "film.mkv");
        EXPECT_EQ(r.failures[0].kind, FailureKind::too_large_for_disk);
    }
    EXPECT_LT(before - free_room(), std::uintmax_t{64} << 10) << "the disk was written to";
    EXPECT_EQ(test::tree_contents(root), (Tree{{"notes.txt", "small"}}));
}

class DatesOnDisk : public OnDiskOf {};

// A date the disk cannot hold (after 2107 or before 1980 on FAT and exFAT) is kept as the
// nearest one it holds, and the copy so dated counts as unchanged: it is copied once, and
// the next runs, with the disk plugged in again, make no version of it. A date after the
// run's start leaves the copy unsettled, so the second run compares it by content.
TEST_P(DatesOnDisk, DatesTheDiskCannotHoldAreCopiedOnce)
{
    constexpr long long Y1970_JAN_2 = 86400, Y1980_JAN_2 = 315619200, Y2200 = 7258118400;
    constexpr long long EXFAT_NEWEST = 4354732799;  // 2107-12-30 23:59:59 UTC
    struct Kept {
        long long future, past;
    };
    const std::map<FileSystem, Kept> kept = {
        {FileSystem::ext4, {Y2200, Y1970_JAN_2}},
        {FileSystem::ntfs, {Y2200, Y1970_JAN_2}},
        {FileSystem::exfat, {EXFAT_NEWEST, Y1980_JAN_2}},
    };
    make("future.txt", "from a clock gone wrong", Y2200);
    make("past.txt", "from a camera without a clock", Y1970_JAN_2);
    expect_counts(run(), 2, 0, 0);
    disk->remount();
    const CopyResult second = run();
    expect_counts(second, 0, 2, 0);
    EXPECT_EQ(second.compared, 1u);
    disk->remount();
    EXPECT_EQ(stat_of(root + "/future.txt").st_mtim.tv_sec, kept.at(GetParam()).future);
    EXPECT_EQ(stat_of(root + "/past.txt").st_mtim.tv_sec, kept.at(GetParam()).past);
    const CopyResult third = run();
    expect_counts(third, 0, 2, 0);
    EXPECT_EQ(third.compared, 0u);
    EXPECT_TRUE(test::run_folders(dst, std::filesystem::path(root).filename()).empty());
}

// Not FAT: its driver here gives a file the present time when it is renamed, so no time
// set on a copy stays (the rules' table holds FAT's dates).
INSTANTIATE_TEST_SUITE_P(, DatesOnDisk, ::testing::Values(FileSystem::ext4, FileSystem::exfat, FileSystem::ntfs),
                         name_of_param);

class ReadOnlySource : public OnDiskOf {
protected:
    // Whether the disk keeps a file's read-only state (exFAT through FUSE shows every
    // file writable, whatever it was given).
    bool disk_keeps_read_only() const
    {
        const std::string probe = dst + "/probe";
        write_file(probe, "");
        chmod(probe.c_str(), 0444);
        const bool kept = (stat_of(probe).st_mode & 0222) == 0;
        unlink(probe.c_str());
        return kept;
    }
};

// A read-only source file the user changes (making it writable for a moment) has its
// copy brought up to date, and the copy stays read-only.
TEST_P(ReadOnlySource, ChangedFileIsUpdatedAndStaysReadOnly)
{
    const std::string file = src + "/عقد.pdf";
    make("عقد.pdf", "version one");
    chmod(file.c_str(), 0444);
    expect_counts(run(), 1, 0, 0);

    chmod(file.c_str(), 0644);
    write_file(file, "version two, longer");
    test::set_mtime(file, 1800000000);
    chmod(file.c_str(), 0444);
    expect_counts(run(), 1, 0, 0);
    EXPECT_EQ(read_file(root + "/عقد.pdf"), "version two, longer");
    if (disk_keeps_read_only()) {
        EXPECT_EQ(stat_of(root + "/عقد.pdf").st_mode & 0222, 0u);
    }
    expect_counts(run(), 0, 1, 0);
}

INSTANTIATE_TEST_SUITE_P(, ReadOnlySource, ::testing::Values(FileSystem::exfat, FileSystem::ext4), name_of_param);

// The copy's root is a link to a folder elsewhere (put there by hand, or by another
// program): the run never writes through it, and says so.
TEST(CopyRoot, LinkInItsPlaceIsNeverWrittenThrough)
{
    test::TempDir dir;
    const std::string src = dir / "الصور", dst = dir / "usb", outside = dir / "outside";
    std::filesystem::create_directories(src + "/sub");
    std::filesystem::create_directories(dst);
    std::filesystem::create_directories(outside);
    write_file(src + "/a.txt", "a");
    write_file(src + "/sub/b.txt", "b");
    std::filesystem::create_directory_symlink(outside, dst + "/الصور");

    bool refused = false;
    try {
        const CopyResult r = copy_tree(src, dst);
        refused = r.copied == 0 && r.failed == 2 &&
                  std::any_of(r.failures.begin(), r.failures.end(),
                              [](const auto& f) { return f.kind == FailureKind::in_the_way; });
    } catch (const std::system_error&) {
        refused = true;
    }
    EXPECT_TRUE(refused) << "neither counted as in the way nor ended";
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_TRUE(std::filesystem::is_symlink(dst + "/الصور"));
}

}  // namespace
