/*
 * Gives tests real files, environment changes and child processes through POSIX calls. A file that
 * cannot be read or a Child that cannot start throws std::runtime_error, while the destructors
 * ignore errors and clean up as far as they get. Programs start through posix_spawn with stdin on
 * /dev/null: run_process blocks until the program ends and returns its status and stderr, whereas
 * Child leaves it running beside the test. Child's methods share pid_, which drops to -1 once the
 * process has been reaped.
 */
#include "support/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace test {

TempDir::TempDir()
{
    // mkdtemp replaces the six X in place, so the pattern must be writable and afterwards holds
    // the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "quillnest-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

namespace {

// Removes everything inside the open folder `dir` by handles, so trees deeper than the
// path limit go too.
void remove_inside(int dir)
{
    // closedir also closes the descriptor behind the listing; the dup keeps `dir` open for openat
    // and unlinkat, and for the caller to close.
    DIR* listing = fdopendir(dup(dir));
    if (!listing)
        return;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Opening doubles as the test for a folder. O_NOFOLLOW makes a link to a folder fail here,
        // so the link itself is unlinked below and its target stays untouched.
        int sub = openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
        if (sub >= 0) {
            remove_inside(sub);
            close(sub);
            // AT_REMOVEDIR takes only an empty folder, hence after the recursion.
            unlinkat(dir, name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(dir, name.c_str(), 0);
        }
    }
    closedir(listing);
}

}  // namespace

TempDir::~TempDir()
{
    int dir = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (dir >= 0) {
        remove_inside(dir);
        close(dir);
    }
    rmdir(path_.c_str());
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // The old value is copied before setenv, which may invalidate the pointer from getenv. had_
    // tells a variable that was unset from one that was empty.
    if (const char* old = std::getenv(name)) {
        had_ = true;
        old_ = old;
    }
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

void write_file(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    // lstat looks at the link itself, so a dangling link counts as existing.
    struct stat st{};
    return lstat(path.c_str(), &st) == 0;
}

struct stat stat_of(const std::string& path)
{
    struct stat st{};
    if (lstat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot stat " + path);
    return st;
}

void set_mtime(const std::string& path, long long sec, long nsec)
{
    // utimensat takes the access time first, then the modification time.
    const timespec times[2] = {{static_cast<time_t>(sec), nsec}, {static_cast<time_t>(sec), nsec}};
    if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set times of " + path);
}

std::map<std::string, std::string> tree_contents(const std::string& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // is_regular_file follows links, so links need the second test. With root /t, the file
        // /t/a/b gets the key a/b; empty folders leave no entry.
        if (entry.is_regular_file() && !entry.is_symlink())
            files[std::filesystem::relative(entry.path(), root).string()] = read_file(entry.path());
    }
    return files;
}

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env)
{
    // A file rather than a pipe takes stderr: the program can write any amount without blocking
    // while waitpid waits for it.
    char err_name[] = "/tmp/quillnest-stderr-XXXXXX";
    int err_fd = mkstemp(err_name);
    if (err_fd < 0)
        throw std::runtime_error("mkstemp failed");

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err_fd, STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // The program is used as a path, without a PATH search. When the spawn fails, status stays -1
    // and err is whatever the empty file holds, "".
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(err_fd);
    ProcessResult result;
    if (rc == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.err = read_file(err_name);
    unlink(err_name);
    return result;
}

void make_program(const std::string& path, const std::string& body)
{
    write_file(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

std::string wait_for_file(const std::string& path)
{
    for (int i = 0; i < 300 && !exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The file can appear before its content does. This pause also runs after a timeout, and the
    // path is then checked once more.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return exists(path) ? read_file(path) : "";
}

Child::Child(const std::string& program, const std::vector<std::string>& args, const std::string& output)
{
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Must follow the open of stdout: stderr then shares that open file and its offset, so
        // neither stream overwrites the other.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    }
    // Unlike run_process, this searches PATH when the name has no slash.
    const int rc = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        throw std::runtime_error("cannot start " + program);
}

Child::~Child()
{
    // running() may reap the process and set pid_ to -1, in which case both steps are skipped.
    // Otherwise the wait lasts until the program has really ended.
    if (running())
        kill(pid_, SIGTERM);
    if (pid_ > 0)
        waitpid(pid_, nullptr, 0);
}

bool Child::running()
{
    if (pid_ <= 0)
        return false;
    int status = 0;
    // WNOHANG returns 0 while the program runs and its pid once it has ended, which also reaps it.
    // The system may then reuse the number, so pid_ is cleared to keep the destructor from
    // signalling another process.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

}  // namespace test
