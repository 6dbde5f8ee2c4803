// Plays schtasks, explorer or the browser for the Windows tests: appends the command line
// it was started with, as a UTF-8 line, to the file that STAND_IN_RECORD names, then
// exits with the status in STAND_IN_EXIT (default 0).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int wmain()
{
    if (const wchar_t* record = _wgetenv(L"STAND_IN_RECORD")) {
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
