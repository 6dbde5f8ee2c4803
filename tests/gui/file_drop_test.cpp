// Files dropped on a page by another X client that speaks XDND, as a file manager does.

#include "helpers/window/file_drop.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "gui/xdnd_source.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tools_files/pdf/window/page_squeeze.hpp"

namespace {

using namespace std::chrono_literals;

// The files as a file manager offers them: file URIs, every byte beyond ASCII and every
// space written as %XX, one a line.
std::string uri_list(const std::vector<std::string>& paths)
{
    std::string uris;
    for (const std::string& path : paths) {
        uris += "file://";
        for (unsigned char c : path) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", c);
            uris += c > 0x7F || c == ' ' ? std::string(code) : std::string(1, static_cast<char>(c));
        }
        uris += "\r\n";
    }
    return uris;
}

class FileDrop : public test::PageTest {
protected:
    test::TempDir dir;
};

// Drops as a file manager makes them: another X client offers the files as a
// text/uri-list and speaks XDND with the window.
TEST_F(FileDrop, DroppedFilesFillTheRowAndOthersAreRefused)
{
    tools_files::PageSqueeze page;
    page.build(*content);
    ASSERT_TRUE(page.files);
    ASSERT_NO_THROW(eval("package present tkdnd"));
    const std::string statement = dir / "كشف حساب.pdf", upper = dir / "B.PDF", notes = dir / "ملاحظات.txt";
    test::make_pdf(statement, {.pages = 1, .links = false, .shared_image = false, .user_password = ""});
    test::make_pdf(upper, {.pages = 1, .links = false, .shared_image = false, .user_password = ""});
    test::write_file(notes, "x");
    ASSERT_TRUE(pump_until([&] { return eval("winfo ismapped " + page.out->path()) == "1"; }, 5s)) << "the page shows";

    // Drops `paths` on `target` and runs the event loop until the page has `taken` them.
    const auto drop = [&](const std::vector<std::string>& paths, tk::Widget& target, const std::function<bool()>& taken) {
        test::XdndSource source(std::stoul(eval("wm frame ."), nullptr, 16),
                                std::stoi(eval("winfo rootx " + target.path())) + 20,
                                std::stoi(eval("winfo rooty " + target.path())) + 5, uri_list(paths));
        EXPECT_TRUE(pump_until([&] { return source.done(); }, 6s)) << "the drop ends";
        EXPECT_EQ(source.error, "");
        EXPECT_TRUE(source.accepted);
        EXPECT_TRUE(source.data_asked);
        EXPECT_TRUE(pump_until(taken, 2s)) << "the page takes the drop";
    };

    tk::Widget& entry = *test::widgets_of_kind(*content, "ttk::entry").front();
    drop({statement, upper}, entry, [&] { return page.files->paths().size() == 2; });
    EXPECT_EQ(page.files->paths(), (std::vector<std::string>{statement, upper}));
    EXPECT_EQ(page.src->get(), statement + "  + ملف تاني");
    drop({upper}, *page.out, [&] { return page.files->paths().size() == 1; });
    EXPECT_EQ(page.src->get(), upper) << "anywhere on the page";

    drop({statement, notes}, entry, [&] { return !boxes.empty(); });
    EXPECT_EQ(boxes, std::vector<std::string>{"ده مش ملف PDF:\nملاحظات.txt\nاسحب ملفات PDF بس."});
    EXPECT_EQ(page.src->get(), upper) << "a refused drop changes nothing";
    EXPECT_TRUE(test::screenshot(root->interp(), ".", "dropped.png"));
}

}  // namespace
