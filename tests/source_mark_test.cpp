// Two sources of one name copied to one disk: a copy folder each, told apart by the mark
// beside each copy, and an old copy without a mark taken by the first source that comes.

#include "tools_files/backup/source_mark.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/text/utf8_path.hpp"
#include "support/backup_versions.hpp"
#include "support/files.hpp"
#include "tools_files/backup/backup_paths.hpp"
#include "tools_files/backup/copy/copy_rules.hpp"
#include "tools_files/backup/copy/copy_tree.hpp"
#include "tools_files/backup/versions/restore.hpp"

namespace {

using test::read_file;
using tools_files::copy_tree;

class SourceMark : public ::testing::Test {
protected:
    // A source folder "Photos" under `parent` whose x.jpg holds `content`; every source's
    // file has the same size and time, as when copied from one camera card.
    std::string source(const std::string& parent, const std::string& content)
    {
        const std::string folder = dir / parent + "/Photos";
        std::filesystem::create_directories(platform::fs_path(folder));
        test::write_file(folder + "/x.jpg", content);
        test::set_mtime(folder + "/x.jpg", 1700000000, 0);
        return folder;
    }

    // The folder names under dst, the copies, their versions and the files beside them.
    std::vector<std::string> names_in_dst() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(platform::fs_path(dst)))
            names.push_back(platform::utf8_string(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string in_dst(const std::string& name) const
    {
        return tools_files::join_path(dst, name, platform::native_path_style);
    }

    test::TempDir dir;
    std::string dst = dir / "usb";
};

TEST_F(SourceMark, TwoSourcesOfOneNameKeepACopyEachWithNoVersionsOfTheOther)
{
    const std::string a = source("a", "from a"), b = source("b", "from b");
    test::write_file(b + "/only-b.txt", "b");
    const std::uint64_t files[] = {1, 2};
    for (int round = 0; round < 3; ++round)
        for (const std::string& src : {a, b}) {
            const tools_files::CopyResult r = copy_tree(src, dst);
            EXPECT_EQ(r.copied, round == 0 ? files[src == b] : 0u) << src << " round " << round;
            EXPECT_EQ(r.skipped, round == 0 ? 0u : files[src == b]) << src << " round " << round;
            EXPECT_EQ(r.target_root, in_dst(src == a ? "Photos" : "Photos (من b)"));
            EXPECT_EQ(r.apart, src == b);
        }
    EXPECT_EQ(read_file(dst + "/Photos/x.jpg"), "from a");
    EXPECT_EQ(read_file(dst + "/Photos (من b)/x.jpg"), "from b");
    EXPECT_EQ(names_in_dst(), (std::vector<std::string>{".Photos (من b).shelter-source", ".Photos.shelter-source",
                                                         "Photos", "Photos (من b)"}))
        << "no versions, no lock left";
    EXPECT_EQ(read_file(dst + "/.Photos (من b).shelter-source"), tools_files::whole_path(b) + "\n");
    // The restore view of each source shows its own copy.
    EXPECT_EQ(tools_files::BackupView(a, dst).list({}).files, std::vector<std::string>{"x.jpg"});
    EXPECT_EQ(tools_files::BackupView(b, dst).list({}).files, (std::vector<std::string>{"only-b.txt", "x.jpg"}));
}

// Each source keeps its name on every run; a third one, or one whose parent's name a disk
// of Windows' rules cannot hold, gets a name from its whole path's hash.
TEST_F(SourceMark, EachFurtherSourceHasANameOfItsOwnThatEveryDiskCanHold)
{
    const struct {
        std::string parent;
        std::string copy;  // empty: "Photos (من HASH)"
    } cases[] = {
        {"a", "Photos"},
        {"b", "Photos (من b)"},
        {"c/b", ""},
#ifndef _WIN32
        {"what?", ""},  // a name no Windows path holds
#endif
    };
    std::vector<std::string> copies;
    for (const auto& c : cases) {
        const tools_files::CopyResult r = copy_tree(source(c.parent, c.parent), dst);
        const std::string name = platform::utf8_string(platform::fs_path(r.target_root).filename());
        EXPECT_EQ(r.copied, 1u) << c.parent;
        if (!c.copy.empty())
            EXPECT_EQ(name, c.copy);
        else
            EXPECT_TRUE(name.starts_with("Photos (من ") && name.size() == std::string("Photos (من 12345678)").size())
                << name;
        EXPECT_TRUE(tools_files::name_allowed_on_windows_disk(name)) << name;
        EXPECT_EQ(read_file(r.target_root + "/x.jpg"), c.parent);
        copies.push_back(name);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const tools_files::CopyResult again = copy_tree(dir / cases[i].parent + "/Photos", dst);
        EXPECT_EQ(platform::utf8_string(platform::fs_path(again.target_root).filename()), copies[i]);
        EXPECT_EQ(again.skipped, 1u) << cases[i].parent;
    }
}

TEST_F(SourceMark, AnOldCopyWithoutMarkIsTakenByTheFirstSourceThatComes)
{
    const std::string a = source("a", "from a"), b = source("b", "from b");
    copy_tree(a, dst);
    const std::string mark = dst + "/" + tools_files::source_mark_name("Photos");
    std::filesystem::remove(platform::fs_path(mark));  // a copy made before copies were marked
    const tools_files::CopyResult first = copy_tree(a, dst);
    EXPECT_EQ(first.target_root, in_dst("Photos"));
    EXPECT_EQ(first.skipped, 1u);
    EXPECT_EQ(read_file(mark), tools_files::whole_path(a) + "\n");
    const tools_files::CopyResult second = copy_tree(b, dst);
    EXPECT_EQ(second.target_root, in_dst("Photos (من b)"));
    EXPECT_EQ(second.copied, 1u);
    EXPECT_TRUE(test::run_folders(dst, "Photos").empty());
}

#ifdef _WIN32
// Windows takes a path in letters of another case for the same folder: the same copy.
TEST_F(SourceMark, TheSourceWrittenInAnotherCaseKeepsItsCopy)
{
    copy_tree(source("a", "from a"), dst);
    const tools_files::CopyResult again = copy_tree(dir / "A/PHOTOS", dst);
    EXPECT_EQ(again.skipped, 1u);
    EXPECT_FALSE(again.apart);
}
#endif

}  // namespace
