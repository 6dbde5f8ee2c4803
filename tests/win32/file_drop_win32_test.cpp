// Files dropped on a window under Windows: the system's own WM_DROPFILES message, with its
// list of wide paths, reaches the window's handler as UTF-8 paths.

#include "platform/window/file_drop.hpp"

#include <windows.h>
#include <shlobj.h>

#include <chrono>
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "platform/wide_text_win32.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tools_files/pdf/window/page_squeeze.hpp"

namespace {

using namespace std::chrono_literals;

// What the desktop's file manager hands over: a DROPFILES header, then the wide paths, each
// ended by a zero, and one zero more.
HGLOBAL drop_of(const std::vector<std::string>& paths)
{
    std::wstring list;
    for (const std::string& path : paths)
        list += platform::wide_from_utf8(path) + L'\0';
    list += L'\0';
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return memory;
}

class FileDropOnWindows : public test::PageTest {
protected:
    // Drops `paths` on the frame around the toplevel, as Explorer does, and runs the event
    // loop until the page has `taken` them.
    void drop(const std::vector<std::string>& paths, const std::function<bool()>& taken)
    {
        HWND frame = GetParent(reinterpret_cast<HWND>(std::stoull(eval("winfo id ."), nullptr, 0)));
        ASSERT_TRUE(PostMessageW(frame, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_of(paths)), 0));
        EXPECT_TRUE(pump_until(taken, 5s)) << "the page takes the drop";
    }
};

TEST_F(FileDropOnWindows, DroppedPathsReachTheHandlerAsUtf8)
{
    const std::uintptr_t id = std::stoull(eval("winfo id ."), nullptr, 0);
    std::vector<std::vector<std::string>> drops;
    ASSERT_TRUE(platform::take_dropped_files(id, [&](const std::vector<std::string>& paths) { drops.push_back(paths); }));
    const std::vector<std::string> sent{"C:\\users\\سارة\\تقرير السنة.pdf", "D:\\scans\\page 1.pdf"};
    HWND frame = GetParent(reinterpret_cast<HWND>(id));
    EXPECT_TRUE(GetWindowLongW(frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    ASSERT_TRUE(PostMessageW(frame, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_of(sent)), 0));
    ASSERT_TRUE(pump_until([&] { return !drops.empty(); }, 5s)) << "the handler gets the drop";
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], sent);

    // A second call replaces the handler rather than stacking a second one.
    std::vector<std::string> second;
    ASSERT_TRUE(platform::take_dropped_files(id, [&](const std::vector<std::string>& paths) { second = paths; }));
    ASSERT_TRUE(PostMessageW(frame, WM_DROPFILES, reinterpret_cast<WPARAM>(drop_of({"E:\\a.pdf"})), 0));
    ASSERT_TRUE(pump_until([&] { return !second.empty(); }, 5s)) << "the second handler gets the drop";
    EXPECT_EQ(drops.size(), 1u);
    EXPECT_EQ(second, std::vector<std::string>{"E:\\a.pdf"});
}

TEST_F(FileDropOnWindows, DroppedPdfsFillThePagesRowAndOthersAreRefused)
{
    test::TempDir dir;
    tools_files::PageSqueeze page;
    page.build(*content);
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped " + page.out->path()) == "1"; }, 5s)) << "the page shows";
    const std::string statement = dir / "كشف حساب.pdf", upper = dir / "B.PDF", notes = dir / "ملاحظات.txt";
    test::make_pdf(statement, {.pages = 1, .links = false, .shared_image = false, .user_password = ""});
    test::make_pdf(upper, {.pages = 1, .links = false, .shared_image = false, .user_password = ""});
    test::write_file(notes, "x");

    drop({statement, upper}, [&] { return page.files->paths().size() == 2; });
    EXPECT_EQ(page.files->paths(), (std::vector<std::string>{statement, upper}));
    drop({statement, notes}, [&] { return !boxes.empty(); });
    EXPECT_EQ(boxes, std::vector<std::string>{"ده مش ملف PDF:\nملاحظات.txt\nاسحب ملفات PDF بس."});
    EXPECT_EQ(page.files->paths(), (std::vector<std::string>{statement, upper})) << "a refused drop changes nothing";
}

}  // namespace
