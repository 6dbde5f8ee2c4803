// Plays schtasks, explorer or the browser for the Windows tests: appends the command line
// it was started with, as a UTF-8 line, to the file that STAND_IN_RECORD names, keeps a copy
// of the task definition that follows /XML (which its caller removes) as RECORD-N.xml, N
// the line's number from 0, then exits with the status in STAND_IN_EXIT (default 0).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The number of lines the record holds.
int recorded_lines(const wchar_t* record)
{
    int lines = 0;
    if (FILE* in = _wfopen(record, L"rb")) {
        for (int c; (c = std::fgetc(in)) != EOF;)
            lines += c == '\n';
        std::fclose(in);
    }
    return lines;
}

void keep_task_definition(const wchar_t* record, int line)
{
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; words && i + 1 < count; ++i)
        if (_wcsicmp(words[i], L"/xml") == 0)
            CopyFileW(words[i + 1], (std::wstring(record) + L"-" + std::to_wstring(line) + L".xml").c_str(), FALSE);
    LocalFree(words);
}

}  // namespace

int wmain()
{
    if (const wchar_t* record = _wgetenv(L"STAND_IN_RECORD")) {
        keep_task_definition(record, recorded_lines(record));
        const wchar_t* line = GetCommandLineW();
        const int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), n, nullptr, nullptr);
        if (FILE* out = _wfopen(record, L"ab")) {
            std::fputs((text + "\n").c_str(), out);
            std::fclose(out);
        }
    }
    const wchar_t* status = _wgetenv(L"STAND_IN_EXIT");
    return status ? _wtoi(status) : 0;
}
