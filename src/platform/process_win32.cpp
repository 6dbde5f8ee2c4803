#include <windows.h>

#include <system_error>
#include <thread>

#include "platform/command_line.hpp"
#include "platform/process.hpp"
#include "platform/wide_text_win32.hpp"

namespace platform {
namespace {

constexpr DWORD NO_WINDOW = 0x08000000;  // CREATE_NO_WINDOW

class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    HANDLE* out() { return &h_; }
    HANDLE get() const { return h_; }
    void reset()
    {
        if (h_)
            CloseHandle(h_);
        h_ = nullptr;
    }

private:
    HANDLE h_ = nullptr;
};

void drain(HANDLE pipe, std::string& into)
{
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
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
    in_read.reset();
    out_write.reset();
    err_write.reset();

    std::thread out_reader(drain, out_read.get(), std::ref(result.out));
    std::thread err_reader(drain, err_read.get(), std::ref(result.err));
    DWORD written = 0;
    if (!input.empty())
        WriteFile(in_write.get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    in_write.reset();
    if (WaitForSingleObject(process.get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        TerminateProcess(process.get(), 1);
        result.timed_out = true;
    } else {
        DWORD code = 0;
        if (GetExitCodeProcess(process.get(), &code))
            result.exit_code = static_cast<int>(code);
    }
    out_reader.join();
    err_reader.join();
    return result;
}

const char* powershell_program()
{
    return "powershell";
}

ProcessResult run_shell_captured(const std::string& command, std::chrono::milliseconds limit)
{
    return run_captured("cmd.exe", {"/c", command}, "", limit);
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
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

}  // namespace platform
