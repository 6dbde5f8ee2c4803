// The operating-system helpers against real things in temporary homes.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "common/unicode_text.hpp"
#include "helpers/family/arabic.hpp"
#include "helpers/autostart.hpp"
#include "helpers/family/background.hpp"
#include "helpers/family/fonts.hpp"
#include "helpers/family/processes.hpp"
#include "helpers/system.hpp"
#include "platform/app_paths.hpp"
#include "platform/desktop_entry.hpp"
#include "platform/fonts.hpp"
#include "platform/process.hpp"
#include "platform/session.hpp"
#include "support/files.hpp"

namespace {

using namespace std::chrono_literals;

// Polls every 10 ms for up to 300 rounds, about 3 seconds, and returns an empty string when the
// file never comes. A missing file and an empty one therefore look the same to the caller.
std::string wait_for_file(const std::string& path)
{
    for (int i = 0; i < 300 && !test::exists(path); ++i)
        std::this_thread::sleep_for(10ms);
    // A shell creates the file of a redirection before the command writes into it, so the file may
    // still be empty when it is first seen. The pause gives the writer time to finish.
    std::this_thread::sleep_for(50ms);
    return test::exists(path) ? test::read_file(path) : "";
}

// Writes a shell script that can be started by its path: the first line names the shell and the
// mode sets the execute bits. Calling it again with the same path replaces the script.
void make_program(const std::string& path, const std::string& body)
{
    test::write_file(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

TEST(Autostart, RoundTripAndTheSameCommandAsStartingNow)
{
    test::TempDir home;
    test::ScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
    EXPECT_FALSE(helpers::is_autostart("FolderShelter"));
    // Switching off an entry that does not exist is accepted quietly.
    EXPECT_NO_THROW(helpers::set_autostart("FolderShelter", false));
    helpers::set_autostart("FolderShelter", true);
    EXPECT_TRUE(helpers::is_autostart("FolderShelter"));
    const std::string entry = test::read_file(home / "config/autostart/Quillnest FolderShelter.desktop");
    // The expected command is built from background_arguments, so the entry written for login and
    // a start made now must agree on the same words.
    const std::string exec =
        platform::desktop_exec(platform::executable_path(), helpers::background_arguments("FolderShelter"));
    EXPECT_NE(entry.find("\nName=Quillnest FolderShelter\n"), std::string::npos) << entry;
    // The line breaks on both sides make this match a whole line, so extra words after the command
    // would fail.
    EXPECT_NE(entry.find("\nExec=" + exec + "\n"), std::string::npos) << entry;
    EXPECT_EQ(helpers::background_arguments("FolderShelter"), (std::vector<std::string>{"--background", "FolderShelter"}));
    helpers::set_autostart("FolderShelter", false);
    EXPECT_FALSE(helpers::is_autostart("FolderShelter"));
    EXPECT_EQ(helpers::autostart_name("PageCutter"), "Quillnest PageCutter");
}

// Two layers of escaping add up in an Exec line: the quoted argument's own, then that of the
// entry's string values. The single backslash in /a\b becomes two in the first and four in the
// second. A percent sign is doubled because it starts a field code, and an empty argument needs a
// pair of quotes to survive at all.
TEST(Autostart, DesktopEntryQuoting)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"/opt/q/FolderShelter", "--background", "FolderShelter"}, "/opt/q/FolderShelter --background FolderShelter"},
        {{"/home/u/My Apps/q", "x"}, R"("/home/u/My Apps/q" x)"},
        {{"/a/$HOME`x`\"q\"", "100%"}, R"("/a/\\$HOME\\`x\\`\\"q\\"" 100%%)"},
        {{R"(/a\b)", ""}, R"("/a\\\\b" "")"},
    };
    // The first word is the program and the rest are its arguments, which desktop_exec takes
    // separately.
    for (const auto& [words, exec] : cases)
        EXPECT_EQ(platform::desktop_exec(words[0], std::vector<std::string>(words.begin() + 1, words.end())), exec);
}

TEST(StartDetached, RunsTheProgramWithItsArgumentsAndDoesNotWait)
{
    test::TempDir dir;
    // The script sleeps 200 ms before it writes, so a start that waited for the program could not
    // meet the 150 ms limit below. printf repeats its format for each argument, so the brackets
    // show that "Tool Id" arrived as one word.
    make_program(dir / "prog", "sleep 0.2; printf '[%s]' \"$@\" > \"$OUT\"\n");
    test::ScopedEnv out("OUT", (dir / "args").c_str());
    const auto start = std::chrono::steady_clock::now();
    platform::start_detached(dir / "prog", {"--background", "Tool Id"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 150ms);
    EXPECT_EQ(wait_for_file(dir / "args"), "[--background][Tool Id]");
    // The failure to start a missing program must still reach the caller, although the program
    // would have run detached.
    EXPECT_THROW(platform::start_detached(dir / "missing", {}), std::system_error);
}

TEST(JobLock, OnceHereAndNotInAnotherProcessAndGoneWithItsHolder)
{
    test::TempDir home;
    test::ScopedEnv appdata("APPDATA", home.path().c_str());
    // The process number in the name keeps test runs at the same time from meeting on one lock.
    const std::string name = "test-" + std::to_string(getpid());
    {
        // The block sets the lifetime of this holder: the lock must be given up at its closing
        // brace, which the check after the block relies on.
        const platform::JobLock held = helpers::job_lock(name);
        EXPECT_EQ(held.state(), platform::JobLock::State::held);
        // This second object ends at once, and its end must not release the lock of the first. The
        // child below would otherwise find the lock free.
        EXPECT_EQ(helpers::job_lock(name).state(), platform::JobLock::State::taken) << "a second one in this process";
        // The child has a copy of the holder. It leaves through _exit, which runs no destructors,
        // so it cannot release the parent's lock or go on with the remaining tests.
        const pid_t child = fork();
        if (child == 0)
            _exit(helpers::job_lock(name).state() == platform::JobLock::State::taken ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "another process finds it taken";
        EXPECT_EQ(helpers::job_lock(name + "-other").state(), platform::JobLock::State::held);
    }
    EXPECT_EQ(helpers::job_lock(name).state(), platform::JobLock::State::held) << "free once its holder is gone";
    // The folder itself stays, but each holder takes its file away, the one with the other name
    // included.
    EXPECT_TRUE(std::filesystem::is_empty(home / "Quillnest/data")) << "no lock file is left behind";
}

// A lock file another user could open, it could hold, and stop every run of the job.
TEST(JobLock, TheUsersOwnFileTellsWhenItsHolderBegan)
{
    test::TempDir home;
    const std::string path = home / "job.lock";
    const platform::JobLock held(path, 1765000000);
    // The mask leaves the permission bits and drops the file type, so 0600 means reading and
    // writing for the owner alone.
    EXPECT_EQ(test::stat_of(path).st_mode & 07777, 0600u);
    // The second object brings a start time of its own, yet must report the first one's,
    // 1765000000. The time therefore has to come from the holder through the lock, not from the
    // argument.
    const platform::JobLock second(path, 1766000000);
    EXPECT_EQ(second.state(), platform::JobLock::State::taken);
    EXPECT_EQ(second.holder_start(), std::optional<std::time_t>(1765000000));
    // A lock that cannot be created is told apart from one that is taken, so a caller does not
    // mistake a missing folder for a running job.
    EXPECT_EQ(platform::JobLock(home / "no-folder/job.lock", 0).state(), platform::JobLock::State::no_lock);
}

// Holders remove the file as they end, while others open it: at no moment may two hold it.
TEST(JobLock, NeverTwoHoldersWhileFilesComeAndGo)
{
    // Four processes compete for one lock until each has held it 300 times, 1,200 holds in all.
    // While holding it, each creates a marker file that must not exist yet; finding one means
    // another process is inside too. The marker is removed before the lock object ends, so a
    // following holder does not meet a leftover.
    test::TempDir home;
    const std::string lock = home / "job.lock";
    const std::string inside = home / "inside";
    std::vector<pid_t> children;
    for (int c = 0; c < 4; ++c) {
        const pid_t child = fork();
        if (child == 0) {
            int overlaps = 0;
            // Only rounds that got the lock are counted. A taken lock leads straight to another
            // try, so the children keep opening the file while others remove it.
            for (int held = 0; held < 300;) {
                const platform::JobLock job(lock, 0);
                if (job.state() != platform::JobLock::State::held)
                    continue;
                // O_CREAT with O_EXCL creates the file or fails in one step, so the marker detects
                // an overlap without depending on the lock under test.
                const int mark = open(inside.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                overlaps += mark < 0;
                if (mark >= 0) {
                    close(mark);
                    unlink(inside.c_str());
                }
                ++held;
            }
            // The count cannot reach the parent through memory after a fork, so the exit status
            // carries the result. _exit also keeps the child from running the parent's cleanup of
            // the temporary folder.
            _exit(overlaps == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    // The children are waited for after all four have been started; waiting inside the first loop
    // would run them one after another, with no contest.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "two holders at once";
    }
}

TEST(JobLock, NamesNeverReachOutsideTheDataFolder)
{
    EXPECT_EQ(platform::safe_file_name("QLN_Tool"), "QLN_Tool");
    const std::string odd = platform::safe_file_name("QLN_../../etc/passwd");
    EXPECT_EQ(odd.find('/'), std::string::npos);
    // Replacing odd characters alone could turn two different names into the same file name, and
    // two unrelated jobs would then block each other.
    EXPECT_NE(odd, platform::safe_file_name("QLN_.._.._etc_passwd")) << "folded names stay apart";
    test::TempDir home;
    // The base lies one level below the temporary home, so a file that climbed out of it into the
    // home would show up in the tree checked below.
    test::ScopedEnv appdata("APPDATA", (home / "base").c_str());
    const platform::JobLock held = helpers::job_lock("../../../" + std::to_string(getpid()));
    EXPECT_EQ(held.state(), platform::JobLock::State::held);
    // The one entry is the lock file itself; the folders leading to it are not counted. It must be
    // checked while the lock is held, because the file goes away with its holder.
    EXPECT_EQ(test::tree_contents(home.path()).size(), 1u);
    EXPECT_TRUE(test::exists(home / "base/Quillnest/data/" +
                             platform::safe_file_name("QLN_../../../" + std::to_string(getpid())) + ".lock"));
}

// Puts a script named pwsh first in PATH. It records its arguments, one a line, in the file named
// by PWSH_ARGS and prints PWSH_OUT unchanged, so a test sets the output and then reads the command
// that was sent.
class FakePowerShell : public ::testing::Test {
protected:
    FakePowerShell()
    {
        make_program(bin / "pwsh", "printf '%s\\n' \"$@\" > \"$PWSH_ARGS\"\nprintf '%s' \"$PWSH_OUT\"\n");
    }
    // Declared before the two variables because their values are built from its path, and members
    // are initialised in order of declaration.
    test::TempDir bin;
    test::ScopedEnv path{"PATH", (bin.path() + ":/usr/bin:/bin").c_str()};
    test::ScopedEnv args{"PWSH_ARGS", (bin / "args").c_str()};
};

TEST_F(FakePowerShell, OutputsAsLists)
{
    struct Case {
        const char* what;
        const char* out;
        std::vector<nlohmann::json> expected;
    };
    // A single object and a bare value each come back as a list of one, while output that is empty
    // or not JSON gives an empty list instead of an exception. The byte 0xFF cannot occur in
    // UTF-8; it is dropped and the rest of the string, "a", is kept.
    const std::vector<Case> cases = {
        {"nothing", "", {}},
        {"one object", R"({"Name":"الصور","Size":3})", {nlohmann::json{{"Name", "الصور"}, {"Size", 3}}}},
        {"several", R"([{"a":1},{"a":2}])", {nlohmann::json{{"a", 1}}, nlohmann::json{{"a", 2}}}},
        {"not JSON", "Get-Thing : not recognised", {}},
        {"a bare value", "42", {nlohmann::json(42)}},
        {"bad bytes dropped", "[\"a\xff\"]", {nlohmann::json("a")}},
    };
    for (const auto& c : cases) {
        test::ScopedEnv out("PWSH_OUT", c.out);
        EXPECT_EQ(helpers::ps_json("Get-Thing"), c.expected) << c.what;
    }
    // Each run overwrites the file, so it holds the arguments of the last one. The whole pipeline
    // is one argument after -Command, with UTF-8 output set before the caller's command runs.
    EXPECT_EQ(test::read_file(bin / "args"),
              "-NoProfile\n-Command\n[Console]::OutputEncoding=[Text.Encoding]::UTF8; Get-Thing | ConvertTo-Json -Depth "
              "3 -Compress\n");
}

TEST(PowerShell, MissingOrSlowReachesTheCaller)
{
    test::TempDir bin;
    // PATH holds nothing but this empty folder, so no pwsh installed on the machine can be found.
    test::ScopedEnv path("PATH", bin.path().c_str());
    EXPECT_THROW(helpers::ps_json("Get-Thing"), std::system_error);
    // The full path is needed because PATH no longer leads to sleep. With exec the sleep replaces
    // the shell, so ending the started process ends the sleep too.
    make_program(bin / "pwsh", "exec /bin/sleep 5\n");
    EXPECT_THROW(helpers::ps_json("Get-Thing", 1s), std::runtime_error);
}

TEST(RunOut, BytesAndOrder)
{
    // The two outputs are collected apart and the error output is put after the normal one: "a"
    // and "c" come first, then "b", although "b" was printed between them.
    EXPECT_EQ(helpers::run_out("printf a; printf b >&2; printf c"), "acb");
    EXPECT_EQ(helpers::run_out("printf 'مصر'"), "مصر");
    // Not UTF-8: read as code page 1256, where 0xE3 0xD5 0xD1 spell "مصر".
    EXPECT_EQ(helpers::run_out("printf '\\343\\325\\321'"), "مصر");
    // A list of words is run without a shell, so the dollar form stays plain text and "two words"
    // stays one argument.
    EXPECT_EQ(helpers::run_out(std::vector<std::string>{"/bin/echo", "two words", "$(no shell)"}), "two words $(no shell)\n");
    EXPECT_THROW(helpers::run_out("sleep 5", 1s), std::runtime_error);
    EXPECT_THROW(helpers::run_out(std::vector<std::string>{"/no/such/program"}), std::system_error);
}

// The limit holds whether the command keeps its outputs open or closes them and goes on.
TEST(RunOut, TimeLimitHoldsWhenTheOutputsAreClosed)
{
    // The second command closes both outputs at once, so a reader sees their end while the process
    // lives on. The limit has to cover the wait for the exit as well as the reading.
    for (const char* command : {"sleep 6", "exec >&- 2>&-; sleep 6"}) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(helpers::run_out(command, 1s), std::runtime_error) << command;
        // Four seconds lies between the 1 second limit and the 6 second sleep: loose enough for a
        // slow machine, yet out of reach for a call that waited for the command to end.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 4s) << command;
    }
    // The end of one output must not stop the reading of the other, and an exit status of 3 does
    // not turn the result into an error.
    EXPECT_EQ(helpers::run_out("exec >&-; printf late >&2; sleep 0.2; exit 3", 5s), "late");
}

TEST(Recycle, ToTheTrashOfTheHome)
{
    test::TempDir home;
    // The trash of the home lies below XDG_DATA_HOME, so this keeps the test out of the real
    // user's trash.
    test::ScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
    test::ScopedEnv h("HOME", home.path().c_str());
    // A file that is not there gives false, not an exception.
    EXPECT_FALSE(helpers::recycle(home / "not there.txt"));
    test::write_file(home / "تقرير قديم.txt", "old");
    ASSERT_TRUE(helpers::recycle(home / "تقرير قديم.txt"));
    EXPECT_FALSE(test::exists(home / "تقرير قديم.txt"));
    EXPECT_EQ(test::read_file(home / "data/Trash/files/تقرير قديم.txt"), "old");
    // The trash keeps a record beside each file, under the same name with .trashinfo added; its
    // Path entry tells where the file came from.
    const std::string info = test::read_file(home / "data/Trash/info/تقرير قديم.txt.trashinfo");
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
    EXPECT_NE(info.find("Path="), std::string::npos);
}

// A stand-in program registered in a temporary home as the default for `mime`.
class StandInHandler : public ::testing::Test {
protected:
    // Call this before the function under test. The desktop entry describes the program and
    // mimeapps.list makes it the default for the type. In its command "sh" fills $0, so the value
    // of %u lands in $1, and printf writes it without a line break; the received file can then be
    // compared with a path directly.
    void register_for(const std::string& mime)
    {
        std::filesystem::create_directories(home / "data/applications");
        std::filesystem::create_directories(home / "config");
        test::write_file(home / "data/applications/stand-in.desktop",
                         "[Desktop Entry]\nType=Application\nName=Stand-in\nExec=/bin/sh -c 'printf %s \"$1\" > " +
                             (home / "received") + "' sh %u\nMimeType=" + mime + ";\n");
        test::write_file(home / "config/mimeapps.list", "[Default Applications]\n" + mime + "=stand-in.desktop\n");
    }
    test::TempDir home;
    test::ScopedEnv data{"XDG_DATA_HOME", (home / "data").c_str()};
    test::ScopedEnv config{"XDG_CONFIG_HOME", (home / "config").c_str()};
    // This folder does not exist, which hides the applications installed on the machine.
    test::ScopedEnv dirs{"XDG_DATA_DIRS", (home / "none").c_str()};
    // No bus listens at this address, so a request to a file manager fails and the fallback
    // through the registered program is used.
    test::ScopedEnv bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
};

TEST_F(StandInHandler, ShowInFolderOpensTheParentWhenNoFileManagerAnswers)
{
    register_for("inode/directory");
    std::filesystem::create_directories(home / "docs");
    test::write_file(home / "docs/report.pdf", "%PDF");
    // The doubled slash and the "/./" must be gone from the folder handed over, since the expected
    // text has neither.
    helpers::show_in_folder(home.path() + "//docs/./report.pdf");
    // GIO hands a local folder over as its path.
    EXPECT_EQ(wait_for_file(home / "received"), home / "docs");
}

TEST_F(StandInHandler, OpenPathUsesTheAssociatedProgram)
{
    register_for("text/plain");
    test::write_file(home / "notes.txt", "hello");
    helpers::open_path(home / "notes.txt");
    EXPECT_EQ(wait_for_file(home / "received"), home / "notes.txt");
    // This file neither exists nor has a registered kind, and the failure is thrown to the caller.
    EXPECT_THROW(helpers::open_path(home / "nothing.unknownkind"), std::system_error);
}

TEST(Elevation, WithoutTheSystemsToolsNothingStarts)
{
    EXPECT_EQ(helpers::is_admin(), geteuid() == 0);
    test::TempDir empty;
    // With an empty folder as PATH neither the elevation prompt nor a terminal can be found; both
    // calls then answer false instead of throwing.
    test::ScopedEnv path("PATH", empty.path().c_str());
    EXPECT_FALSE(helpers::run_as_admin("/bin/true", ""));
    EXPECT_FALSE(helpers::admin_cmd("echo hi"));
}

// A stand-in pkexec that grants or refuses, and a terminal that runs what it is given.
class StandInElevation : public ::testing::Test {
protected:
    StandInElevation()
    {
        make_program(bin / "xterm", "shift\nexec \"$@\"\n");  // drops -e
    }
    void answer(bool grant)
    {
        // pkexec's own status for a prompt dismissed by the user is 126.
        make_program(bin / "pkexec", grant ? "exec \"$@\"\n" : "exit 126\n");
    }
    test::TempDir bin;
    test::TempDir work;
    test::ScopedEnv path{"PATH", (bin.path() + ":/usr/bin:/bin").c_str()};
};

TEST_F(StandInElevation, RefusedAtThePromptIsReportedAndNothingRuns)
{
    const std::string mark = work / "ran";
    // Refusal must come first. Both commands append to the same file, so after a granted round it
    // would exist and the refused round could no longer show that nothing ran.
    for (bool grant : {false, true}) {
        answer(grant);
        EXPECT_EQ(helpers::run_as_admin("/bin/sh", "-c 'echo program >> \"" + mark + "\"'"), grant);
        EXPECT_EQ(helpers::admin_cmd("echo console >> '" + mark + "'", false), grant);
        // In the refused round the file never comes, so this waits its full time, about 3 seconds,
        // before it finds nothing.
        EXPECT_EQ(wait_for_file(mark).empty(), !grant);
    }
    EXPECT_NE(wait_for_file(mark).find("program"), std::string::npos);
    EXPECT_NE(wait_for_file(mark).find("console"), std::string::npos);
}

TEST(Arabic, ShapedAndInDisplayOrder)
{
    const std::u32string shaped = common::to_u32(helpers::ar("لا إله"));
    // U+FEFB is the single sign for lam followed by alef. U+FEFF, a character with no visible
    // form, is ruled out by its own check because the range tested below would let it through.
    EXPECT_NE(shaped.find(U'\uFEFB'), std::u32string::npos) << "lam-alef ligature";
    EXPECT_EQ(shaped.find(U'\uFEFF'), std::u32string::npos);
    for (char32_t c : shaped)
        EXPECT_TRUE(c == U' ' || (c >= 0xFE70 && c <= 0xFEFF)) << std::hex << static_cast<unsigned>(c);
    // Right to left: the first word of the sentence is drawn last (at the right).
    const std::u32string two = common::to_u32(helpers::ar("باب بيت"));
    // Three letters, a space and three letters make 7, so position 4 starts the last word drawn,
    // which must be the first word of the sentence.
    EXPECT_EQ(two.size(), 7u);
    EXPECT_EQ(two.substr(4), common::to_u32(helpers::ar("باب")));
    // Digits keep their order inside Arabic text; text without Arabic passes unchanged.
    EXPECT_NE(helpers::ar("اتنسخ 12 ملف").find("12"), std::string::npos);
    EXPECT_EQ(helpers::ar("C:/Photos 2024"), "C:/Photos 2024");
    // Each line is put in order by itself; the line break keeps its place and the second line is
    // not moved before the first.
    EXPECT_EQ(helpers::ar("سطر\nline"), helpers::ar("سطر") + "\nline");
}

TEST(Fonts, TahomaThenArialThenTheSystemFace)
{
    test::TempDir windows;
    std::filesystem::create_directories(windows / "Fonts");
    // The font folder is looked up below WINDIR, so the test decides which fonts exist. One sample
    // font is copied under several names, and the path reported by file() shows which name was
    // chosen.
    test::ScopedEnv windir("WINDIR", windows.path().c_str());
    const std::string sample = platform::default_font_file();
    ASSERT_FALSE(sample.empty());

    std::unique_ptr<helpers::Font> f = helpers::font(20);
    EXPECT_EQ(f->file(), platform::default_font_file()) << "neither Tahoma nor Arial";
    std::filesystem::copy_file(sample, windows / "Fonts/arial.ttf");
    // The earlier font of the same size is still alive, yet the new file must be found: the first
    // choice may not stick.
    EXPECT_EQ(helpers::font(20)->file(), windows / "Fonts/arial.ttf");
    EXPECT_EQ(helpers::font(20, true)->file(), platform::default_font_file()) << "bold wants arialbd";
    std::filesystem::copy_file(sample, windows / "Fonts/Tahoma.ttf");
    // Arial is still there, so this shows that Tahoma goes before it.
    EXPECT_EQ(helpers::font(24)->file(), windows / "Fonts/Tahoma.ttf");
    EXPECT_EQ(helpers::font(24)->pixel_size(), 24);
    test::write_file(windows / "Fonts/tahomabd.ttf", "not a font");
    // A bold file that exists but cannot be read as a font is an error; the search does not go on
    // to the next face.
    EXPECT_THROW(helpers::font(20, true), std::runtime_error);
    // The folder is joined with a backslash even where the system uses slashes.
    EXPECT_EQ(helpers::FONT_DIR(), windows.path() + "\\Fonts");
}

}  // namespace
