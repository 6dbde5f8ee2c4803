/*
 * Checks where a backup lands: target_root takes the last name of the source path and puts it
 * under the destination, or uses "backup" when the source has no name of its own. normalise_path
 * is tested apart for how it resolves dots and repeated separators. The path style is an argument,
 * so both sets of rules run on one system.
 */
#include "tools_files/backup/backup_paths.hpp"

#include <gtest/gtest.h>

namespace {

using platform::PathStyle;
using tools_files::target_root;

struct RootCase {
    const char* src;
    const char* dst;
    const char* root;
};

TEST(TargetRoot, WindowsStyle)
{
    // A share root such as \\server\share has no folder name, just like D:\, so both give
    // "backup". The destination keeps its own spelling: a backslash is added only when it does not
    // already end in either kind of slash, hence E:/Backups\Photos.
    const RootCase cases[] = {
        {R"(D:\Photos)", R"(E:\)", R"(E:\Photos)"},
        {R"(D:/Photos/)", R"(E:/Backups)", R"(E:/Backups\Photos)"},
        {R"(D:\Photos\2024\)", R"(E:\Keep)", R"(E:\Keep\2024)"},
        {R"(D:\)", R"(E:\Keep)", R"(E:\Keep\backup)"},
        {R"(D:)", R"(E:\Keep)", R"(E:\Keep\backup)"},
        {R"(\\server\share)", R"(E:\Keep)", R"(E:\Keep\backup)"},
        {R"(\\server\share\)", R"(E:\Keep)", R"(E:\Keep\backup)"},
        {R"(\\server\share\Docs)", R"(E:\Keep)", R"(E:\Keep\Docs)"},
        {R"(D:\\Photos\\\\2024)", R"(E:\Keep)", R"(E:\Keep\2024)"},
        {R"(D:\Photos\2024\..)", R"(E:\Keep)", R"(E:\Keep\Photos)"},
        {R"(D:\Photos\.\2024\.)", R"(E:\Keep)", R"(E:\Keep\2024)"},
        {R"(D:\..)", R"(E:\Keep)", R"(E:\Keep\backup)"},
        {R"(D:\الصور\رحلة)", R"(E:\Keep)", R"(E:\Keep\رحلة)"},
        {R"(D:\Photos)", R"(E:\Keep/)", R"(E:\Keep/Photos)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(target_root(c.src, c.dst, PathStyle::Windows), c.root) << c.src << " | " << c.dst;
}

TEST(TargetRoot, PosixStyle)
{
    // Dots are resolved before the name is taken: /home/u/Photos/2024/.. gives Photos, while . and
    // .. leave no name to use.
    const RootCase cases[] = {
        {"/home/u/Photos", "/media/usb", "/media/usb/Photos"},
        {"/home/u/Photos/", "/media/usb/", "/media/usb/Photos"},
        {"/home//u///Photos//", "/media/usb", "/media/usb/Photos"},
        {"/", "/media/usb", "/media/usb/backup"},
        {"//", "/media/usb", "/media/usb/backup"},
        {"/home/u/Photos/2024/..", "/b", "/b/Photos"},
        {"/..", "/b", "/b/backup"},
        {".", "/b", "/b/backup"},
        {"..", "/b", "/b/backup"},
        {"../../x", "/b", "/b/x"},
        {"Photos", "b", "b/Photos"},
        {"/data/a\\b", "/b", "/b/a\\b"},  // a backslash is an ordinary letter here
        {"/data/صور العيلة", "/b", "/b/صور العيلة"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(target_root(c.src, c.dst, PathStyle::Posix), c.root) << c.src << " | " << c.dst;
}

TEST(NormalisePath, KeepsRootsAndRelativeClimbs)
{
    using tools_files::normalise_path;
    // The dot goes, b is cancelled by the .. after it, slashes turn into backslashes and the last
    // separator is dropped.
    EXPECT_EQ(normalise_path(R"(D:/a/./b/../c/)", PathStyle::Windows), R"(D:\a\c)");
    EXPECT_EQ(normalise_path(R"(D:\)", PathStyle::Windows), R"(D:\)");
    EXPECT_EQ(normalise_path(R"(..\..\a)", PathStyle::Windows), R"(..\..\a)");
    // Above the root there is nothing to climb to, so the second .. is dropped; in a relative
    // path, as in the case before, leading ones must stay.
    EXPECT_EQ(normalise_path("/a/../../b", PathStyle::Posix), "/b");
    EXPECT_EQ(normalise_path("a/..", PathStyle::Posix), ".");
    EXPECT_EQ(normalise_path("", PathStyle::Posix), ".");
}

}  // namespace
