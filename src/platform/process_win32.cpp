/*
 * Runs other programs on Windows, either capturing their output under a time limit or leaving them
 * to themselves. run_captured makes three pipes, starts the child on their far ends, then
 * alternates between draining both outputs and short waits until the child ends or the limit
 * passes. Input goes through a separate thread, so writing it cannot block that loop.
 * run_shell_captured takes the same path through cmd.exe, while start_detached keeps no handle and
 * learns nothing after the start. A failed start comes back in the result from run_captured, but
 * as an exception from start_detached.
 */
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "platform/text/command_line.hpp"
#include "platform/process.hpp"
#include "platform/system_programs_win32.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

constexpr DWORD NO_WINDOW = 0x08000000;  // CREATE_NO_WINDOW

// Owns one Windows handle, null meaning none; copying is deleted because two owners would close
// the same handle twice.
class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    HANDLE* out() { return &h_; }
    HANDLE get() const { return h_; }
    // Passes ownership to the caller, who must close the handle; the destructor then finds null
    // and does nothing.
    HANDLE release()
    {
        HANDLE h = h_;
        h_ = nullptr;
        return h;
    }
    void reset()
    {
        if (h_)
            CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

// Reads what `pipe` holds now without waiting for more; true when it read anything.
bool drain_available(HANDLE pipe, std::string& into)
{
    char buffer[65536];
    bool any = false;
    for (;;) {
        DWORD available = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) || available == 0)
            return any;
        DWORD got = 0;
        // Asking for no more than is available keeps ReadFile from blocking; 100000 waiting bytes
        // are taken as 65536 and then 34464.
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || got == 0)
            return any;
        into.append(buffer, got);
        any = true;
    }
}

// Feeds `input` on a thread that owns its handle: a program that never reads its input
// must not hold the caller past its time limit.
void feed_detached(HANDLE pipe, std::string input)
{
    std::thread([pipe, input = std::move(input)] {
        DWORD written = 0;
        WriteFile(pipe, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        CloseHandle(pipe);
    }).detach();
}

}  // namespace

ProcessResult run_captured(const std::string& program, const std::vector<std::string>& args,
                           const std::string& input, std::chrono::milliseconds limit)
{
    ProcessResult result;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle in_read, in_write, out_read, out_write, err_read, err_write;
    if (!CreatePipe(in_read.out(), in_write.out(), &inherit, 0) ||
        !CreatePipe(out_read.out(), out_write.out(), &inherit, 0) ||
        !CreatePipe(err_read.out(), err_write.out(), &inherit, 0))
        return result;
    // The parent's ends must not be inherited: a child holding a copy of in_write would never see
    // the end of its own input.
    SetHandleInformation(in_write.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out_read.get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read.get(), HANDLE_FLAG_INHERIT, 0);

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::wstring line = wide_from_utf8(windows_command_line(words));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in_read.get();
    startup.hStdOutput = out_write.get();
    startup.hStdError = err_write.get();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, NO_WINDOW | CREATE_UNICODE_ENVIRONMENT,
                        nullptr, nullptr, &startup, &info)) {
        result.err = program + ": could not be started";
        return result;
    }
    result.started = true;
    Handle process, thread;
    *process.out() = info.hProcess;
    *thread.out() = info.hThread;
    // The child has its own copies by now; dropping these lets a pipe report that its writers are
    // gone.
    in_read.reset();
    out_write.reset();
    err_write.reset();

    // With no input, closing the pipe gives the child end of file at once; otherwise the thread
    // takes the handle over and closes it after writing.
    if (input.empty())
        in_write.reset();
    else
        feed_detached(in_write.release(), input);
    // Both outputs are read as they come, and the limit holds for the program's end
    // whether or not it closes them.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (bool ended = false;;) {
        const bool read_out = drain_available(out_read.get(), result.out);
        const bool read_err = drain_available(err_read.get(), result.err);
        // Tested after the drains, so a child found ended gets one more pass for what it wrote
        // just before exiting.
        if (ended)
            break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            TerminateProcess(process.get(), 1);
            result.timed_out = true;
            break;
        }
        // After a read the loop only polls, since more may be coming; otherwise it waits up to 10
        // ms, or 3 when 3 are left.
        const DWORD wait = read_out || read_err ? 0 : static_cast<DWORD>(std::min<long long>(left, 10));
        ended = WaitForSingleObject(process.get(), wait) == WAIT_OBJECT_0;
    }
    DWORD code = 0;
    if (!result.timed_out && GetExitCodeProcess(process.get(), &code))
        result.exit_code = static_cast<int>(code);
    return result;
}

std::string powershell_program()
{
    return system_program("WindowsPowerShell\\v1.0\\powershell.exe");
}

ProcessResult run_shell_captured(const std::string& command, std::chrono::milliseconds limit)
{
    return run_captured(system_program("cmd.exe"), {"/c", command}, "", limit);
}

void start_detached(const std::string& program, const std::vector<std::string>& args)
{
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::wstring line = wide_from_utf8(windows_command_line(words));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), program);
    // Closing these handles does not end the program, it only gives up the means to watch it.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

}  // namespace platform
