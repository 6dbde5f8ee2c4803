// The Windows walk and copy on a real (Wine) file system: Arabic names, times to the
// 100 nanoseconds, read-only, hidden and system attributes, links to folders, replacement
// through a temporary file, long paths.

#include <windows.h>

#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/folder.hpp"
#include "platform/text/temp_name.hpp"
#include "platform/text/utf8_path.hpp"
#include "platform/wide_text_win32.hpp"
#include "support/files.hpp"
#include "tools_files/backup/copy/copy_rules.hpp"
#include "tools_files/backup/copy/copy_tree.hpp"
#include "tools_files/backup/versions/restore.hpp"

namespace {

using platform::fs_path;
using platform::wide_from_utf8;
using test::exists;
using test::read_file;
using test::write_file;
using tools_files::copy_tree;
using tools_files::CopyResult;
using tools_files::FailureKind;

// GoogleTest's ASSERT macros need a void function, so a failure here is only recorded and the
// caller gets zeroed data.
WIN32_FILE_ATTRIBUTE_DATA attributes_of(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    EXPECT_TRUE(GetFileAttributesExW(wide_from_utf8(path).c_str(), GetFileExInfoStandard, &data)) << path;
    return data;
}

unsigned long long write_time(const std::string& path)
{
    const FILETIME t = attributes_of(path).ftLastWriteTime;
    // FILETIME is a 64-bit count of 100-nanosecond steps split into two halves; the high half is
    // widened before the shift, or its bits would be lost.
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

bool read_only(const std::string& path)
{
    return (attributes_of(path).dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// The attributes a copy keeps, of those a person sets.
DWORD kept_attributes(const std::string& path)
{
    constexpr DWORD KEPT = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    return attributes_of(path).dwFileAttributes & KEPT;
}

// The call replaces the attributes as a set. NORMAL stands alone and so clears the read-only bit.
void set_read_only(const std::string& path, bool on)
{
    ASSERT_TRUE(SetFileAttributesW(wide_from_utf8(path).c_str(), on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL));
}

// Counts direct children, files and folders alike, without going deeper.
size_t entries_in(const std::string& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(fs_path(folder)), {}));
}

void expect_counts(const CopyResult& r, std::uint64_t copied, std::uint64_t skipped, std::uint64_t failed)
{
    EXPECT_EQ(r.copied, copied);
    EXPECT_EQ(r.skipped, skipped);
    EXPECT_EQ(r.failed, failed);
}

// Gives each test a fresh source and destination, with `root` as the place where the copy of `src`
// is expected. `dir` has to stay declared first, since the path strings are built from it.
class Win32Copy : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(fs_path(src));
        std::filesystem::create_directories(fs_path(dst));
    }

    // The time is set last because writing the file would change it. A caller that rewrites a file
    // passes a later mtime, so that the next run sees a change and not the default time again.
    void make(const std::string& rel, const std::string& content, long long mtime = 1700000000)
    {
        const std::string path = src + "\\" + rel;
        std::filesystem::create_directories(fs_path(path).parent_path());
        write_file(path, content);
        test::set_mtime(path, mtime, 123456700);
    }

    CopyResult run() { return copy_tree(src, dst); }

    test::TempDir dir;
    std::string src = dir.path() + "\\الصور";
    std::string dst = dir.path() + "\\usb";
    std::string root = dst + "\\الصور";
};

TEST_F(Win32Copy, ArabicTreeIsCopiedWithExactTimesThenLeftAlone)
{
    make("رحلة العين السخنة\\صورة 1.jpg", "jpeg bytes");
    make("رحلة العين السخنة\\ملاحظات.txt", "notes");
    make("top.txt", "");
    // Folders do not enter the counts, so this empty pair leaves the expected number at 3 and is
    // looked for separately below.
    std::filesystem::create_directories(fs_path(src + "\\فاضي\\جواه فاضي"));

    const CopyResult first = run();
    expect_counts(first, 3, 0, 0);
    EXPECT_EQ(fs_path(first.target_root), fs_path(root));
    EXPECT_EQ(test::tree_contents(root), test::tree_contents(src));
    EXPECT_TRUE(std::filesystem::is_directory(fs_path(root + "\\فاضي\\جواه فاضي")));
    const std::string photo = "\\رحلة العين السخنة\\صورة 1.jpg";
    EXPECT_EQ(write_time(root + photo), write_time(src + photo));
    // A second has 10,000,000 steps, so the remainder is the fraction: 123456700 ns / 100 =
    // 1234567.
    EXPECT_EQ(write_time(root + photo) % 10000000, 1234567u) << "the 100-nanosecond steps are kept";

    // Nothing has changed since the first run, so the same three files are now skipped.
    expect_counts(run(), 0, 3, 0);
}

TEST_F(Win32Copy, ReadOnlyAttributeIsCopiedAndAReadOnlyCopyFollowsItsSource)
{
    make("contract.pdf", "v1");
    make("notes.txt", "n1");
    set_read_only(src + "\\contract.pdf", true);
    expect_counts(run(), 2, 0, 0);
    EXPECT_TRUE(read_only(root + "\\contract.pdf"));
    EXPECT_FALSE(read_only(root + "\\notes.txt"));

    // Windows refuses to open a read-only file for writing, so the attribute is lifted for the
    // rewrite and put back after. The copy in the destination is still read-only, and the run has
    // to replace it all the same.
    set_read_only(src + "\\contract.pdf", false);
    make("contract.pdf", "v2 longer", 1700000100);
    set_read_only(src + "\\contract.pdf", true);
    // contract.pdf is copied again, while notes.txt is unchanged and skipped.
    expect_counts(run(), 1, 1, 0);
    EXPECT_EQ(read_file(root + "\\contract.pdf"), "v2 longer");
    EXPECT_TRUE(read_only(root + "\\contract.pdf"));
}

// A hidden system desktop.ini stays so in the copy, and when it is put back from there.
TEST_F(Win32Copy, HiddenAndSystemAttributesAreKeptByTheCopyAndByARestore)
{
    constexpr DWORD HIDDEN_SYSTEM = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    make("desktop.ini", "[.ShellClassInfo]");
    make("notes.txt", "n1");
    ASSERT_TRUE(SetFileAttributesW(wide_from_utf8(src + "\\desktop.ini").c_str(), HIDDEN_SYSTEM));
    expect_counts(run(), 2, 0, 0);
    EXPECT_EQ(kept_attributes(root + "\\desktop.ini"), HIDDEN_SYSTEM);
    EXPECT_EQ(kept_attributes(root + "\\notes.txt"), 0u);

    ASSERT_TRUE(DeleteFileW(wide_from_utf8(src + "\\desktop.ini").c_str()));
    const tools_files::BackupView backup(src, dst);
    std::tm now{};
    now.tm_year = 126, now.tm_mon = 11, now.tm_mday = 15;
    tools_files::RunVersions kept = backup.restore_versions(now);
    EXPECT_EQ(backup.restore({}, "desktop.ini", "", kept).result, tools_files::Restored::done);
    EXPECT_EQ(read_file(src + "\\desktop.ini"), "[.ShellClassInfo]");
    EXPECT_EQ(kept_attributes(src + "\\desktop.ini"), HIDDEN_SYSTEM);
}

// Wine makes no links of its own: the source is one of the build machine (tests.cmake),
// a folder and a link to it, which Wine shows as a reparse point whose tag it does not tell.
TEST_F(Win32Copy, ALinkToAFolderIsNamedAsNotCopiedAndTheFolderItselfIsCopied)
{
    const CopyResult r = copy_tree(LINKED_SOURCE, dst);
    expect_counts(r, 1, 0, 1);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_EQ(r.failures[0].path, "linked");
    EXPECT_EQ(r.failures[0].kind, FailureKind::link_not_copied);
    EXPECT_EQ(read_file(dst + "\\source\\ordinary\\file.txt"), "content");
    EXPECT_FALSE(exists(dst + "\\source\\linked"));
}

// A copy of a file not older than its run is unsettled: the next run compares it by
// content, copies one rewritten with the same size in the same second, and gives one of
// the same bytes its source's time (here a read-only file dated far ahead).
TEST_F(Win32Copy, UnsettledCopiesAreComparedByContent)
{
    constexpr unsigned long long UNIX_EPOCH = 116444736000000000ULL, TICKS_PER_SECOND = 10000000;
    write_file(src + "\\fresh.txt", "first");  // at the present time
    const auto second = static_cast<long long>((write_time(src + "\\fresh.txt") - UNIX_EPOCH) / TICKS_PER_SECOND);
    make("ahead.txt", "from a clock gone wrong", 7258118400);  // 2200
    set_read_only(src + "\\ahead.txt", true);
    expect_counts(run(), 2, 0, 0);

    write_file(src + "\\fresh.txt", "again");
    test::set_mtime(src + "\\fresh.txt", second, 0);
    const CopyResult next = run();
    expect_counts(next, 1, 1, 0);
    EXPECT_EQ(next.compared, 2u);
    EXPECT_EQ(read_file(root + "\\fresh.txt"), "again");
    EXPECT_EQ(write_time(root + "\\ahead.txt"), write_time(src + "\\ahead.txt"));
}

TEST_F(Win32Copy, ChangedFileReplacesTheCopyWholeThroughATemporaryFile)
{
    make("album.zip", "old good copy");
    run();
    make("album.zip", std::string(300 * 1024, 'n'), 1700000100);

    // While another program holds the copy open without letting it be replaced, the
    // replacement fails and the previous copy stays whole, with no temporary file left.
    HANDLE held = CreateFileW(wide_from_utf8(root + "\\album.zip").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    // Without the open handle the replacement would succeed and the checks below would test
    // nothing. Sharing for reading but not for deletion is what blocks it.
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const CopyResult blocked = run();
    // Closed before the checks, so that the later run can replace the file.
    CloseHandle(held);
    expect_counts(blocked, 0, 0, 1);
    EXPECT_EQ(read_file(root + "\\album.zip"), "old good copy");
    // One entry means album.zip alone: a temporary file left by the failed attempt would make it
    // two.
    EXPECT_EQ(entries_in(root), 1u);

    // A temporary that a run cut off left behind (only in the copy, read-only as the
    // source was) goes; one of the user's, copied from the source, stays.
    const std::string leftover = root + "\\" + platform::temp_name_for("album.zip", 0);
    write_file(leftover, "torn");
    set_read_only(leftover, true);
    // This name has the same form as the leftover's but exists in the source, which is what sets
    // the two apart.
    make(platform::temp_name_for("notes.txt", 0), "a file of the user");
    // The two copied files are album.zip, still due after the blocked run, and the user's file;
    // removing the leftover adds to no count.
    expect_counts(run(), 2, 0, 0);
    EXPECT_EQ(read_file(root + "\\album.zip").size(), 300u * 1024);
    EXPECT_EQ(write_time(root + "\\album.zip"), write_time(src + "\\album.zip"));
    EXPECT_FALSE(exists(leftover));
    EXPECT_EQ(read_file(root + "\\" + platform::temp_name_for("notes.txt", 0)), "a file of the user");
    EXPECT_EQ(entries_in(root), 2u);
}

TEST_F(Win32Copy, PathsLongerThanThePathLimitAreCopied)
{
    std::string rel;
    // Each folder name takes 25 characters, its number and a separator, so twelve of them come to
    // 10 * 27 + 2 * 28 = 326, past the usual limit of 260 even without `src`.
    for (int i = 0; i < 12; ++i)
        rel += "مجلد طويل الاسم شوية رقم " + std::to_string(i) + "\\";
    ASSERT_GT(wide_from_utf8(src + "\\" + rel).size(), 300u);
    const std::wstring deep = L"\\\\?\\" + wide_from_utf8(src + "\\" + rel);
    std::filesystem::create_directories(deep);
    write_file(platform::utf8_from_wide(deep + L"آخر ملف.txt"), "deep");

    // The run gets plain `src` and `dst` without the prefix, so reaching the deep file is left to
    // the copy itself.
    expect_counts(run(), 1, 0, 0);
    EXPECT_EQ(read_file(platform::utf8_from_wide(L"\\\\?\\" + wide_from_utf8(root + "\\" + rel) + L"آخر ملف.txt")),
              "deep");
}

TEST_F(Win32Copy, FoldersAreToldApartAndTheFileSystemsTimeStepIsAsked)
{
    const auto a = platform::Folder::open(src);
    const auto same = platform::Folder::open(dir.path() + "/./الصور/");
    const auto other = platform::Folder::open(dst);
    ASSERT_TRUE(a && same && other);
    EXPECT_EQ(a->identity(), same->identity());
    EXPECT_NE(a->identity(), other->identity());
    EXPECT_FALSE(platform::Folder::open(src + "\\missing"));

    // Wine reports the build machine's disks as NTFS: no FAT volume can be shown here.
    wchar_t file_system[MAX_PATH + 1] = {};
    ASSERT_TRUE(GetVolumeInformationW(L"C:\\", nullptr, 0, nullptr, nullptr, nullptr, file_system, MAX_PATH + 1));
    EXPECT_STREQ(file_system, L"NTFS");
    EXPECT_EQ(a->file_system_kind(), platform::FileSystemKind::ntfs);
}

}  // namespace
