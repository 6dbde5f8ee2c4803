/*
 * Runs other programs through posix_spawnp, either captured or detached. A captured run ties three
 * pipes to the child, serves them all from one poll loop and then waits for the child's end, with
 * one deadline over both stages. A detached run gets a session of its own and no captured output,
 * and a background thread collects its exit status. The shell variant is a captured run of
 * /bin/sh.
 */
#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/spawn_posix.hpp"
#include "platform/unique_fd_posix.hpp"

extern char** environ;

namespace platform {
namespace {

// Waits for `pid` to end until `deadline`; false when it still runs then.
bool exited_by(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status)
{
    // waitpid has no time limit of its own, so this asks without blocking every 5 ms. The child is
    // asked before the clock is read, so one that has already ended is still collected when the
    // deadline has passed.
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

ProcessResult run_captured(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input, std::chrono::milliseconds limit)
{
    // A program that stops reading its input must not take this process down with SIGPIPE.
    static std::once_flag once;
    // Ignoring the signal holds for the whole process from the first call on; a write to a closed
    // pipe then fails with EPIPE, which the loop below handles.
    std::call_once(once, [] { signal(SIGPIPE, SIG_IGN); });
    ProcessResult result;
    Pipe in, out, err;
    if (!in.ok() || !out.ok() || !err.ok()) {
        result.err = std::strerror(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), STDERR_FILENO);
    // argv only borrows the strings' buffers, so `program` and `args` must stay unchanged until
    // the spawn returns.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copies of the child's ends: while it held a write end open, reading
    // that pipe would never reach end of file and the loop would run to the time limit.
    in.read.close();
    out.write.close();
    err.write.close();
    if (spawned != 0) {
        // posix_spawnp returns its error number, so the message is made from that and not from
        // errno.
        result.err = program + ": " + std::strerror(spawned);
        return result;
    }
    result.started = true;

    // Feed the input and drain both outputs together, so no pipe fills up and blocks.
    fcntl(in.write.get(), F_SETFL, O_NONBLOCK);
    size_t fed = 0;
    // With nothing to feed, closing at once lets the child see end of input instead of waiting for
    // it.
    if (input.empty())
        in.write.close();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int sources[2] = {out.read.get(), err.read.get()};
    bool timed_out = false;
    char buffer[65536];
    // Runs until both outputs have ended, the time is up or poll fails. Input still unsent does
    // not keep it going.
    while (sources[0] >= 0 || sources[1] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        // A negative descriptor is skipped by poll: finished streams drop out.
        pollfd fds[3] = {{sources[0], POLLIN, 0}, {sources[1], POLLIN, 0}, {in.write.get(), POLLOUT, 0}};
        // When a signal interrupts poll, the revents fields keep their initial zero, so the steps
        // below do nothing and the loop goes round with a fresh time left.
        if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP also leads to a read, because data may still lie in the pipe after the
            // writer has gone; only a read of 0 bytes marks the end.
            if (sources[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t got = read(sources[i], buffer, sizeof buffer);
            if (got > 0)
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(got));
            else if (got == 0 || errno != EINTR)
                sources[i] = -1;
        }
        if (in.write.get() >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            // A write may take only part of the input, so `fed` remembers where to go on. With
            // 100000 bytes and 65536 taken, the next round offers the remaining 34464.
            const ssize_t put = write(in.write.get(), input.data() + fed, input.size() - fed);
            if (put > 0)
                fed += static_cast<size_t>(put);
            // A full pipe (EAGAIN) or a signal means trying again later. Any other error, or the
            // last byte sent, closes the pipe, which is how the child learns that its input is
            // complete.
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || fed == input.size())
                in.write.close();
        }
    }
    // The loop can end with input left over; closing here keeps a child that still reads from
    // waiting for more.
    in.write.close();
    // A program may close its outputs and go on running: the limit holds for its end too.
    int status = 0;
    if (!timed_out && !exited_by(pid, deadline, status))
        timed_out = true;
    result.timed_out = timed_out;
    if (timed_out) {
        kill(pid, SIGKILL);
        // SIGKILL only ends the child; this wait collects it so that no zombie stays behind.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // A child that timed out or was ended by a signal keeps the exit code of -1.
    if (!timed_out && WIFEXITED(status))
        result.exit_code = WEXITSTATUS(status);
    return result;
}

std::string powershell_program()
{
    return "pwsh";
}

ProcessResult run_shell_captured(const std::string& command, std::chrono::milliseconds limit)
{
    return run_captured("/bin/sh", {"-c", command}, "", limit);
}

// `words` must hold at least the program, since its first entry is what gets started. Standard
// output goes to `out_fd` when that is not negative, otherwise to /dev/null. On failure the result
// is -1 with the reason in errno, and on success the caller has to see that the child is reaped.
pid_t spawn_in_own_session(const std::vector<std::string>& words, int out_fd)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (out_fd >= 0)
        posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned == 0)
        return pid;
    // posix_spawnp reports through its return value, so errno is set here for callers that read
    // it.
    errno = spawned;
    return -1;
}

// Waits on a thread of its own, so the caller goes on at once and the ended child doesn't remain a
// zombie while this process lives.
void reap_later(pid_t pid)
{
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

void start_detached(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    // A new session: the copy outlives this process and no terminal ties them together.
    const pid_t pid = spawn_in_own_session(words);
    if (pid < 0)
        throw std::system_error(errno, std::generic_category(), program);
    reap_later(pid);
}

}  // namespace platform
