#pragma once
// The stand-ins for the programs that the Windows side starts (schtasks, explorer, the
// browser): they record their command lines, which the tests read back.

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/system_programs_win32.hpp"
#include "platform/wide_text_win32.hpp"
#include "support/files.hpp"

namespace test {

/// Makes the program take Windows' own programs from the stand-ins folder, and records the
/// stand-ins' command lines in a fresh file.
class StandIns {
public:
    StandIns() = default;
    StandIns(const StandIns&) = delete;
    StandIns& operator=(const StandIns&) = delete;

    /// The command lines recorded so far, waiting up to `wait` for the first one (a
    /// program started without waiting may take a moment).
    std::vector<std::string> lines(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) const
    {
        const auto until = std::chrono::steady_clock::now() + wait;
        // The file appears before its first line is written.
        while ((!exists(record_file) || read_file(record_file).find('\n') == std::string::npos) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> result;
        if (!exists(record_file))
            return result;
        std::string text = read_file(record_file);
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(text.substr(start, end - start));
        return result;
    }

    /// The task definition that the stand-in started as line `line` (from 0) was given.
    std::string task_definition_file(size_t line) const { return record_file + "-" + std::to_string(line) + ".xml"; }

    TempDir dir;
    std::string record_file = dir / "record.txt";

private:
    ScopedEnv record_{"STAND_IN_RECORD", record_file.c_str()};
    ScopedEnv programs_{platform::SYSTEM_PROGRAMS_SETTING, STAND_INS_DIR};
};

/// The running test program's own path.
inline std::string program_path()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return platform::utf8_from_wide(path);
}

/// The words of a Windows command line, as every program that uses the standard parsing
/// (CommandLineToArgvW) reads them, in UTF-8.
inline std::vector<std::string> command_line_words(const std::string& line)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(platform::wide_from_utf8(line).c_str(), &count);
    std::vector<std::string> result;
    for (int i = 0; words && i < count; ++i)
        result.push_back(platform::utf8_from_wide(words[i]));
    LocalFree(words);
    return result;
}

}  // namespace test
