// Files chosen together in Explorer: it starts the program once for each, and the later
// starts hand their files to the first one's window, then end.

#include "platform/window/file_handover.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "platform/wide_text_win32.hpp"
#include "standalone/window/tool_window.hpp"
#include "support/files.hpp"
#include "tools_files/pdf/window/page_squeeze.hpp"
#include "win32/stand_ins.hpp"

namespace {

using namespace std::chrono_literals;

// A process of the real program, as Explorer starts it for one chosen file.
struct Started {
    PROCESS_INFORMATION process{};

    explicit Started(const std::string& program, const std::string& file)
    {
        std::wstring line = L"\"" + platform::wide_from_utf8(program) + L"\" \"" + platform::wide_from_utf8(file) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    }
    ~Started()
    {
        if (process.hProcess) {
            TerminateProcess(process.hProcess, 9);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }
    bool ended() const { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; }
    DWORD status() const
    {
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return code;
    }
};

class FileHandover : public test::PageTest {};

TEST_F(FileHandover, FilesChosenTogetherReachTheFirstWindowAndTheLaterStartsEnd)
{
    test::TempDir folder;
    std::vector<std::string> chosen;
    for (const char* name : {"تقرير أ.pdf", "تقرير ب.pdf", "تقرير ج.pdf"}) {
        chosen.push_back(folder / name);
        test::write_file(chosen.back(), "%PDF-1.4\n");
    }
    // This process is the first start, with the first file, and opens the page.
    ASSERT_FALSE(platform::hand_over_files("PageSqueeze", {chosen[0]}));
    tools_files::PageSqueeze page;
    page.build(*content);
    page.open_files({chosen[0]});
    standalone::receive_handed_files(*content, "PageSqueeze", {chosen[0]},
                                     [&](const std::vector<std::string>& all) { page.open_files(all); });

    const std::string program = test::program_path().substr(0, test::program_path().rfind('\\')) + "\\PageSqueeze.exe";
    Started second(program, chosen[1]);
    Started third(program, chosen[2]);
    ASSERT_TRUE(second.process.hProcess && third.process.hProcess);
    ASSERT_TRUE(pump_until([&] { return second.ended() && third.ended(); }, 60s))
        << "a later start opened a window of its own";
    EXPECT_EQ(second.status(), 0u);
    EXPECT_EQ(third.status(), 0u);

    std::vector<std::string> listed = page.files->paths();
    std::sort(listed.begin() + 1, listed.end());  // the two later starts may come in either order
    EXPECT_EQ(listed, chosen);
}

}  // namespace
