// The systemd user units of a daily task: names as systemd-escape makes them, the service's
// words read back, and both units as systemd-analyze checks them.

#include <gtest/gtest.h>

#include "platform/process.hpp"
#include "platform/text/systemd_units.hpp"
#include "support/files.hpp"

namespace {

TEST(SystemdUnits, NamesAreEscapedAsSystemdEscapesThemAndReadBack)
{
    // A bare dash stands for a slash in an escaped name, so a real dash has to become \x2d:
    // "1-210500" turns into "1\x2d210500". The other names try a leading dot, a backslash, bytes
    // outside ASCII, and quotes.
    for (const std::string name : {"Quillnest Backup 1-210500", ".hidden/أ\\b", "a:b_c.d", "100% $x \"q\""}) {
        const platform::ProcessResult escaped = platform::run_captured("systemd-escape", {name});
        ASSERT_EQ(escaped.exit_code, 0) << escaped.err;
        EXPECT_EQ(platform::unit_name_escape(name), escaped.out.substr(0, escaped.out.find('\n'))) << name;
        EXPECT_EQ(platform::unit_name_unescape(platform::unit_name_escape(name)), name);
    }
    // Text that escaping cannot produce gives nullopt, not a best guess: a hex escape one digit
    // short, an unknown escape, and a leading dot, space or percent sign left bare.
    for (const std::string other : {"a\\x4", "a\\y41", ".a", "a b", "a%b"})
        EXPECT_EQ(platform::unit_name_unescape(other), std::nullopt) << other;
}

TEST(SystemdUnits, HostileWordsPassSystemdAnalyzeAndReadBackWhole)
{
    // systemd expands % specifiers and $ variables in a command line and gives quotes and
    // backslashes a meaning, so each word must be written in a form that comes back as the same
    // bytes, even where they are not valid UTF-8.
    const std::vector<std::string> words = {FOLDER_SHELTER_EXE, "--backup", "/home/u/100% sure %s %%", "$HOME ${X} $$",
                                            "it's \"q\" \\ end\\", "صور العيلة\nسطر\t", std::string("\xff\xfe x"),
                                            "--data-folder", "/home/u/.config"};
    // A bare backslash at the end of a unit file's line would join the next line to it, which is
    // why this name ends in one.
    const std::string service = platform::service_unit("Quillnest Backup 1-210500 100%\\", words);
    EXPECT_EQ(platform::service_words(service), words) << service;
    const std::string timer = platform::timer_unit("Quillnest Backup 1-210500", "07:05");
    EXPECT_EQ(platform::timer_time(timer), "07:05");

    test::TempDir dir;
    // A timer that names no unit starts the service with its own base name, so the two files
    // differ only in their suffix.
    test::write_file(dir / "Quillnest\\x20Backup.service", service);
    test::write_file(dir / "Quillnest\\x20Backup.timer", timer);
    const platform::ProcessResult verified = platform::run_captured(
        "systemd-analyze", {"verify", dir / "Quillnest\\x20Backup.timer", dir / "Quillnest\\x20Backup.service"});
    EXPECT_EQ(verified.exit_code, 0) << verified.err;
    // The analyzer can warn and still exit with 0, so a message that mentions these units fails
    // the test too.
    EXPECT_EQ(verified.err.find("Quillnest"), std::string::npos) << verified.err;
}

TEST(SystemdUnits, OtherUnitsAreNotTakenForTasks)
{
    for (const std::string unit : {"[Service]\nType=oneshot\n", "ExecStart=/bin/true\n", "ExecStart=\"/bin/true\" \"a\n",
                                   "ExecStart=\"/bin/true\" \"100%\"\n", "ExecStart=\"/bin/true\" \"a\\nb\"\n"})
        EXPECT_EQ(platform::service_words(unit), std::nullopt) << unit;
    for (const std::string unit : {"OnCalendar=daily\n", "OnCalendar=*-*-* 25:00:00\n", "OnCalendar=*-*-* 07:05:00 UTC\n"})
        EXPECT_EQ(platform::timer_time(unit), std::nullopt) << unit;
}

}  // namespace
