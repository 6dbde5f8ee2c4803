/*
 * Tests the decisions behind a backup copy: whether an existing copy is current, which time a new
 * one is given, and which names and sizes a disk takes. The time tests follow one chain: the kind
 * of file system gives the time rules, these give the time a copy can keep, and the next run
 * compares source and copy by the same rules. A copy whose source may still change is dated one
 * step older, which makes that next run read it as unsettled. The inputs are values built in
 * memory and the expected results stand in tables, so a changed rule shows up as a named case.
 */
#include "tools_files/backup/copy/copy_rules.hpp"

#include <gtest/gtest.h>

#include "common/unicode_text.hpp"

namespace {

using platform::FileInfo;
using State = tools_files::CopyState;

// Builds the description of a regular file in which only size and modification time are chosen;
// the other fields keep the defaults of FileInfo.
FileInfo info(std::uint64_t size, std::int64_t sec, std::int64_t nsec = 0)
{
    FileInfo i;
    i.regular = true;
    i.size = size;
    i.modified = {sec, nsec};
    return i;
}

// It is even, so T falls on a two-second step of FAT while T + 1 does not; the rounding cases
// below depend on that.
constexpr std::int64_t T = 1700000000;  // a time every disk holds
constexpr std::int64_t Y1970_JAN_2 = 86400;
constexpr std::int64_t Y1980 = 315532800;          // 1980-01-01 00:00:00 UTC
// The cases expect this, and not the first day of 1980, as the time FAT and exFAT keep for
// anything older.
constexpr std::int64_t Y1980_JAN_2 = 315619200;
// The newest time expected on FAT, an even second. On exFAT the newest is one second later,
// written as Y2107_DEC_30 + 1.
constexpr std::int64_t Y2107_DEC_30 = 4354732798;  // 23:59:58 UTC
constexpr std::int64_t Y2200 = 7258118400;

TEST(StateOfCopy, ComparesSizeAndWholeSeconds)
{
    using platform::FileSystemKind;
    // Unsettled means that the size matches but the time is one step behind, so that only the
    // content can tell whether the copy is current.
    constexpr State SAME = State::unchanged, UNSETTLED = State::unsettled, CHANGED = State::changed;
    struct Case {
        FileInfo source, copy;
        FileSystemKind kind;
        State state;
        const char* what;
    };
    // With a copy dated T on FAT, whose step is two seconds, a source at T + 1 is unchanged, at T
    // + 2 or T + 3 unsettled and at T + 4 changed. On NTFS and other disks one second older is
    // unsettled and two are changed. A different size means changed whatever the times say.
    const Case cases[] = {
        {info(10, 100), info(10, 100), FileSystemKind::other, SAME, "same size and time"},
        {info(10, 100, 900000000), info(10, 100, 1), FileSystemKind::other, SAME, "same second, fraction ignored"},
        {info(10, 100), info(10, 250), FileSystemKind::other, SAME, "copy newer"},
        {info(10, 101), info(10, 100), FileSystemKind::other, UNSETTLED, "copy one second older: compare content"},
        {info(10, 102), info(10, 100), FileSystemKind::other, CHANGED, "copy two seconds older"},
        {info(10, 100), info(11, 100), FileSystemKind::other, CHANGED, "other size"},
        {info(10, 100), info(11, 500), FileSystemKind::other, CHANGED, "other size, copy newer"},
        {info(10, 101), info(11, 100), FileSystemKind::other, CHANGED, "other size, copy one second older"},
        {info(10, 101), info(10, 100), FileSystemKind::ntfs, UNSETTLED, "NTFS: copy one second older"},
        {info(10, 102), info(10, 100), FileSystemKind::ntfs, CHANGED, "NTFS: copy two seconds older"},
        {info(10, T + 1), info(10, T), FileSystemKind::fat, SAME, "FAT rounded an odd second down"},
        {info(10, T + 1, 999999999), info(10, T), FileSystemKind::fat, SAME,
         "FAT: rounded down from the end of a second"},
        {info(10, T + 2), info(10, T), FileSystemKind::fat, UNSETTLED, "FAT: two seconds older"},
        {info(10, T + 3), info(10, T), FileSystemKind::fat, UNSETTLED, "FAT: a step older, rounded down"},
        {info(10, T + 4), info(10, T), FileSystemKind::fat, CHANGED, "FAT: two steps older"},
        {info(10, T + 1), info(9, T), FileSystemKind::fat, CHANGED, "FAT: other size"},
        {info(10, T + 1), info(10, T), FileSystemKind::exfat, SAME, "exFAT rounded an odd second down"},
        {info(10, -5, 500), info(10, -5), FileSystemKind::other, SAME, "before 1970"},
        // Times the disk cannot hold: the copy has the nearest one it holds.
        {info(10, Y2200), info(10, Y2107_DEC_30), FileSystemKind::fat, SAME, "FAT: 2200 kept as 2107"},
        {info(10, Y2200), info(10, Y2107_DEC_30 + 1), FileSystemKind::exfat, SAME, "exFAT: 2200 kept as 2107"},
        {info(10, Y2200), info(10, Y2107_DEC_30 - 1), FileSystemKind::exfat, UNSETTLED,
         "exFAT: 2200 kept as 2107, marked unsettled"},
        {info(10, Y2200), info(11, Y2107_DEC_30), FileSystemKind::fat, CHANGED, "FAT: 2200, other size"},
        {info(10, Y2200), info(10, 3218745600), FileSystemKind::exfat, CHANGED, "exFAT: 2200 wrapped to 2071"},
        {info(10, Y1970_JAN_2), info(10, Y1980_JAN_2), FileSystemKind::fat, SAME, "FAT: 1970 kept as 1980"},
        {info(10, Y1970_JAN_2), info(10, Y1980_JAN_2), FileSystemKind::exfat, SAME, "exFAT: 1970 kept as 1980"},
        {info(10, Y1970_JAN_2), info(10, Y1980), FileSystemKind::fat, CHANGED,
         "FAT: a copy dated 1980-01-01 is older than the time kept of 1970"},
        {info(10, Y2200), info(10, Y2107_DEC_30), FileSystemKind::ntfs, CHANGED, "NTFS holds 2200"},
        {info(10, Y2200), info(10, Y2107_DEC_30), FileSystemKind::other, CHANGED, "ext4 holds 2200"},
        {info(10, Y1970_JAN_2), info(10, Y1980_JAN_2), FileSystemKind::other, SAME, "ext4: copy newer"},
    };
    // The rules are those of the disk that holds the copy: a source dated 2200 is measured against
    // 2107 on FAT but against 2200 itself on NTFS.
    for (const auto& c : cases)
        EXPECT_EQ(tools_files::state_of_copy(c.source, c.copy, tools_files::time_rules(c.kind)), c.state)
            << c.what;
}

// The copy's time for its source's, by a run that began at T + 0.5 s: the nearest the disk
// holds, one step older still when the source is not older than the run by more than a step.
TEST(TimesOfCopy, TheNearestTimeTheDiskHoldsMarkedWhenUnsettled)
{
    using platform::FileSystemKind;
    struct Case {
        platform::FileTime source;
        FileSystemKind kind;
        // The whole expected time, fraction included: the fraction survives a step back, but
        // becomes 0 where the date is replaced by the nearest one the disk holds.
        platform::FileTime copy;
        const char* what;
    };
    // With a step of one second the limit is T - 0.5 s. A source exactly there is marked and moves
    // to T - 1.5 s, and one a nanosecond older keeps its time. On FAT the limit is T - 1.5 s, so T
    // - 1 becomes T - 3 while T - 2 stays.
    const Case cases[] = {
        {{T - 100, 7}, FileSystemKind::other, {T - 100, 7}, "long before the run"},
        {{T - 1, 500000000}, FileSystemKind::other, {T - 2, 500000000}, "a second before the run"},
        {{T - 1, 499999999}, FileSystemKind::other, {T - 1, 499999999}, "more than a second before"},
        {{T, 900000000}, FileSystemKind::other, {T - 1, 900000000}, "during the run"},
        {{T + 60, 0}, FileSystemKind::ntfs, {T + 59, 0}, "after the run began"},
        {{T - 1, 0}, FileSystemKind::fat, {T - 3, 0}, "FAT: within a step of 2 s"},
        {{T - 2, 0}, FileSystemKind::fat, {T - 2, 0}, "FAT: more than a step before"},
        {{T - 100, 7}, FileSystemKind::fat, {T - 100, 7}, "FAT: long before the run"},
        {{Y2200, 7}, FileSystemKind::fat, {Y2107_DEC_30 - 2, 0}, "FAT: 2200, kept as 2107, ahead of the run"},
        {{Y2200, 7}, FileSystemKind::exfat, {Y2107_DEC_30 - 1, 0}, "exFAT: 2200"},
        {{Y1970_JAN_2, 7}, FileSystemKind::fat, {Y1980_JAN_2, 0}, "FAT: 1970"},
        {{-5, 7}, FileSystemKind::exfat, {Y1980_JAN_2, 0}, "exFAT: before 1970"},
        {{Y2200, 7}, FileSystemKind::ntfs, {Y2200 - 1, 7}, "NTFS holds 2200"},
        {{Y1970_JAN_2, 7}, FileSystemKind::ntfs, {Y1970_JAN_2, 7}, "NTFS holds 1970"},
        {{-5, 7}, FileSystemKind::other, {-5, 7}, "ext4 holds times before 1970"},
    };
    // The half second puts the limit inside a second, so the boundary cases fail if the
    // nanoseconds are left out of the comparison.
    const platform::FileTime run_start{T, 500000000};
    for (const Case& c : cases) {
        const tools_files::TimeRules rules = tools_files::time_rules(c.kind);
        // Both times go in equal, so a difference between the two that come out can only be the
        // mark, which belongs on the modification time alone.
        const platform::FileTimes copy = tools_files::times_of_copy({c.source, c.source}, rules, run_start);
        EXPECT_EQ(copy.modified.sec, c.copy.sec) << c.what;
        EXPECT_EQ(copy.modified.nsec, c.copy.nsec) << c.what;
        EXPECT_EQ(copy.accessed.sec, tools_files::kept_time(c.source, rules).sec) << c.what << ": never marked";
        // A marked copy is taken for unsettled, any other for unchanged.
        const State expected = c.copy.sec == tools_files::kept_time(c.source, rules).sec ? State::unchanged
                                                                                          : State::unsettled;
        // Feeds the new time back as the next run would see it. Both functions must use the same
        // step: otherwise a marked copy would read as changed and be copied again, or as unchanged
        // and never have its content compared.
        FileInfo source = info(10, c.source.sec, c.source.nsec), made = info(10, c.copy.sec, c.copy.nsec);
        EXPECT_EQ(tools_files::state_of_copy(source, made, rules), expected) << c.what;
    }
}

// A copy found to hold its source's content by a run that began at T + 0.5 s keeps its
// mark while its source is dated within a step of the run's start.
TEST(StaysUnsettled, WhileTheSourceIsDatedNearTheRun)
{
    using platform::FileSystemKind;
    struct Case {
        platform::FileTime source;
        FileSystemKind kind;
        bool stays;
    };
    // Around T + 0.5 s the window reaches from T - 0.5 s to T + 1.5 s with a step of one second,
    // its end included, and from T - 1.5 s to T + 2.5 s on FAT. So T + 2 stays marked on FAT only.
    // A source dated 2200 is marked when copied but lies far outside the window, so its mark goes
    // after one comparison instead of forcing one at every run.
    const Case cases[] = {
        {{T - 100, 0}, FileSystemKind::other, false}, {{T - 1, 0}, FileSystemKind::other, false},
        {{T, 0}, FileSystemKind::other, true},        {{T + 1, 500000000}, FileSystemKind::other, true},
        {{T + 2, 0}, FileSystemKind::other, false},   {{T + 2, 0}, FileSystemKind::fat, true},
        {{T - 1, 0}, FileSystemKind::fat, true},      {{T + 3, 0}, FileSystemKind::fat, false},
        {{Y2200, 0}, FileSystemKind::exfat, false},   {{Y2200, 0}, FileSystemKind::other, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tools_files::stays_unsettled(c.source, tools_files::time_rules(c.kind), {T, 500000000}), c.stays)
            << c.source.sec - T;
}

TEST(CopyRules, NamesAWindowsDiskHolds)
{
    // Device names are refused in either letter case and with extensions after them, even with a
    // blank before the dot, while CONSOLE and com0 merely resemble them. A dot or blank at the end
    // is refused; a dot at the start is fine.
    const std::pair<const char*, bool> cases[] = {
        {"تقرير.pdf", true},   {"CON", false},       {"con.txt", false},     {"Aux.tar.gz", false},
        {"COM1", false},       {"com0", true},       {"LPT9.log", false},    {"CONSOLE", true},
        {"nul .txt", false},   {"name.", false},     {"name ", false},       {".bashrc", true},
        {"a:b", false},        {"what?", false},     {"star*", false},       {"back\\slash", false},
        {"quote\"d", false},  {"tab\tin", false},  {"<tag>", false},       {"pipe|", false},
    };
    for (const auto& [name, allowed] : cases)
        EXPECT_EQ(tools_files::name_allowed_on_windows_disk(name), allowed) << name;
}

TEST(CopyRules, NamesFoldedAsAWindowsDiskComparesThem)
{
    // Only the equality of the two folded names is checked, not the folded text. Folding has to
    // reach beyond ASCII, and ÿ (U+00FF) pairs with Ÿ (U+0178), which no fixed offset between
    // small and capital letters would give. Arabic has no case.
    const std::pair<const char*, const char*> alike[] = {
        {"Report.txt", "REPORT.TXT"}, {"Éclair", "éCLAIR"}, {"Ωμέγα", "ΩΜΈΓΑ"},
        {"привет", "ПРИВЕТ"},         {"ÿ", "Ÿ"},           {"ā", "Ā"},             {"صورة", "صورة"},
    };
    for (const auto& [a, b] : alike)
        EXPECT_EQ(tools_files::folded_case(a), tools_files::folded_case(b)) << a;
    // Without this, a fold that returned the same text for every name would pass.
    EXPECT_NE(tools_files::folded_case("a.txt"), tools_files::folded_case("b.txt"));
}

TEST(CopyRules, MarkedNameOfACaseTwinKeepsItsExtensionAndFitsANameLimit)
{
    // The mark must depend on the exact name alone: a later run has to find the same copy again,
    // and two names that differ only in case need different marks.
    EXPECT_EQ(tools_files::case_twin_name("report.txt"), tools_files::case_twin_name("report.txt"));
    EXPECT_NE(tools_files::case_twin_name("report.txt"), tools_files::case_twin_name("Report.txt"));
    const std::string marked = tools_files::case_twin_name("report.txt");
    // The mark goes between stem and extension, so the copy still opens as the same type of file.
    EXPECT_EQ(marked.substr(0, 8), "report (");
    EXPECT_EQ(marked.substr(marked.size() - 5), ").txt");
    // A dot at the very start does not begin an extension, so here the mark comes last.
    EXPECT_EQ(tools_files::case_twin_name(".bashrc").back(), ')');
    std::string long_name;
    // 120 letters of two bytes and ".pdf" make 244 bytes. The mark adds 33, which would give 277,
    // so the stem has to be shortened to stay within 255.
    for (int i = 0; i < 120; ++i)
        long_name += "ص";
    const std::string marked_long = tools_files::case_twin_name(long_name + ".pdf");
    EXPECT_LE(marked_long.size(), 255u);
    EXPECT_EQ(marked_long.substr(marked_long.size() - 5), ").pdf");
    // The cut must fall between letters; half of a two-byte letter would leave invalid UTF-8.
    EXPECT_TRUE(common::is_valid_utf8(marked_long));
}

// The marked names are on people's backup disks: a later run must find the same ones, so
// the hash in them never changes.
TEST(CaseTwinName, StoredNamesStayTheSame)
{
    // Only the last dot begins the extension, so archive.tar.gz gets its mark before .gz. If a
    // case fails, the expected text must not be adjusted to match: copies already on a disk would
    // no longer be found under their marked names.
    const std::pair<const char*, const char*> cases[] = {
        {"Report.txt", "Report (حروف مختلفة 3137202d).txt"},
        {"report.txt", "report (حروف مختلفة d8c2cd8d).txt"},
        {"تقرير.pdf", "تقرير (حروف مختلفة f942eaeb).pdf"},
        {"README", "README (حروف مختلفة af42a4a7)"},
        {".bashrc", ".bashrc (حروف مختلفة ed7285b8)"},
        {"archive.tar.gz", "archive.tar (حروف مختلفة 4ed6ffff).gz"},
        {"v1.2.3.notes.txt", "v1.2.3.notes (حروف مختلفة 4e024072).txt"},
    };
    for (const auto& [name, stored] : cases)
        EXPECT_EQ(tools_files::case_twin_name(name), stored) << name;
}

}  // namespace

// Each Arabic letter is one UTF-16 unit and two UTF-8 bytes; an emoji beyond U+FFFF two
// UTF-16 units and four bytes. Windows' disks count names in UTF-16 units, ext4 in bytes.
TEST(CopyRules, WhatTheDiskHoldsIsToldBeforeWriting)
{
    using platform::FileSystemKind;
    using tools_files::Fit;
    // Repeats a string and not a char, since the letters and emoji used here take several bytes
    // each.
    auto times = [](const std::string& part, int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += part;
        return text;
    };
    // Widened before the shift, as the sizes below go up to 1024 GiB and do not fit in 32 bits.
    constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
    struct Case {
        FileSystemKind kind;
        // Decides how a name is counted when the kind is other: 200 Arabic letters are too long as
        // 400 bytes, but fit as 200 UTF-16 units.
        bool windows_names;
        std::string name;
        std::uint64_t size;
        Fit fit;
        const char* what;
    };
    // 127 emoji and a letter make 255 UTF-16 units and fit, while 128 emoji make 256 and do not.
    // In the last case name and size are both over the limit and the name is reported, so the
    // order of the two checks matters.
    const Case cases[] = {
        {FileSystemKind::fat, true, "film.mkv", 4 * GiB - 1, Fit::fits, "FAT: the largest file it holds"},
        {FileSystemKind::fat, true, "film.mkv", 4 * GiB, Fit::too_large, "FAT: one byte more"},
        {FileSystemKind::fat, true, "film.mkv", 40 * GiB, Fit::too_large, "FAT: far more"},
        {FileSystemKind::exfat, true, "film.mkv", 4 * GiB, Fit::fits, "exFAT: 4 GiB"},
        {FileSystemKind::ntfs, true, "film.mkv", 1024 * GiB, Fit::fits, "NTFS: 1 TiB"},
        {FileSystemKind::other, false, "film.mkv", 1024 * GiB, Fit::fits, "ext4: 1 TiB"},
        {FileSystemKind::fat, true, times("ص", 255), 1, Fit::fits, "FAT: 255 Arabic letters"},
        {FileSystemKind::fat, true, times("ص", 256), 1, Fit::name_too_long, "FAT: 256 Arabic letters"},
        {FileSystemKind::exfat, true, times("ص", 255), 1, Fit::fits, "exFAT: 255 Arabic letters"},
        {FileSystemKind::exfat, true, times("ص", 256), 1, Fit::name_too_long, "exFAT: 256 Arabic letters"},
        {FileSystemKind::ntfs, true, times("ص", 255), 1, Fit::fits, "NTFS: 255 Arabic letters"},
        {FileSystemKind::ntfs, true, times("ص", 256), 1, Fit::name_too_long, "NTFS: 256 Arabic letters"},
        {FileSystemKind::ntfs, true, times("ص", 200), 1, Fit::fits, "NTFS: 200 Arabic letters"},
        {FileSystemKind::other, false, times("ص", 200), 1, Fit::name_too_long, "ext4: 200 Arabic letters, 400 bytes"},
        {FileSystemKind::other, false, times("ص", 127) + "a", 1, Fit::fits, "ext4: 255 bytes"},
        {FileSystemKind::other, false, times("ص", 128), 1, Fit::name_too_long, "ext4: 256 bytes"},
        {FileSystemKind::other, true, times("ص", 200), 1, Fit::fits, "Windows' other disks count UTF-16"},
        {FileSystemKind::exfat, true, times("😀", 127) + "a", 1, Fit::fits, "exFAT: 127 emoji and a letter"},
        {FileSystemKind::exfat, true, times("😀", 128), 1, Fit::name_too_long, "exFAT: 128 emoji, 256 units"},
        {FileSystemKind::fat, true, times("ص", 256), 4 * GiB, Fit::name_too_long, "FAT: both, the name told"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tools_files::fits_on_disk(c.name, c.size, tools_files::limits_of(c.kind, c.windows_names)), c.fit)
            << c.what;
}
