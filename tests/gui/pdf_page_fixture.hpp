#pragma once
// The page of a PDF tool in a window of its own, with a folder for its files and no
// desktop bus to call on.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "gui/tk_fixture.hpp"
#include "support/files.hpp"

namespace test {

class PdfPageTest : public PageTest {
protected:
    void screenshot(const std::string& name)
    {
        EXPECT_TRUE(pump_until(
            [&] { return eval("winfo ismapped " + content->path()) == "1" && eval("winfo width .") == "1000"; },
            std::chrono::seconds(5)))
            << "the page shows";
        std::filesystem::create_directories(ARTIFACTS_DIR);
        if (std::system("command -v import >/dev/null") == 0) {
            const std::string shot = "import -display " + std::string(std::getenv("DISPLAY")) +
                                     " -window root -crop 1000x760+0+0 " + std::string(ARTIFACTS_DIR) + "/" + name;
            EXPECT_EQ(std::system(shot.c_str()), 0);
        }
    }

    // Runs the page's button and waits until it works again.
    void run_to_end(tk::ttk::Button& button, const std::function<void()>& run)
    {
        run();
        EXPECT_TRUE(pump_until([&] { return button.cget("-state") == "normal"; }, std::chrono::seconds(20)))
            << "the page works again";
    }

    TempDir dir;
    ScopedEnv no_bus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"};
};

}  // namespace test
