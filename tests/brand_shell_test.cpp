#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "common/brand.hpp"
#include "common/links.hpp"
#include "common/open_url.hpp"
#include "common/resources.hpp"
#include "common/rights.hpp"
#include "platform/desktop.hpp"
#include "support/files.hpp"

namespace {

// What record was given, in order. It sits outside the tests because record receives nothing but
// the address, so a test has to clear it before use.
std::vector<std::string> opened;

void record(const std::string& url)
{
    opened.push_back(url);
}

TEST(Resource, PathInsideTheResourceFolder)
{
    const std::string path = common::resource({"brand", "logo_34.png"});
    EXPECT_EQ(path, common::resource_folder() + "/brand/logo_34.png");
    EXPECT_TRUE(test::exists(path));
    // The path is built without looking for the file, so a missing resource still gets one.
    EXPECT_EQ(common::resource({"brand", "nothing.png"}), common::resource_folder() + "/brand/nothing.png");
}

TEST(OpenUrl, OnlyHttpsAddressesOpen)
{
    opened.clear();
    const platform::OpenUrlFn previous = platform::replace_url_opener(record);
    for (const char* url : {"http://brelvane.example", "HTTPS://brelvane.example", "", "javascript:alert(1)",
                            " https://lead.example", "https://brelvane.example/a"})
        common::open_url(url);
    // Must be put back before the test ends, or the next test's address would land in record
    // instead of reaching the desktop.
    platform::replace_url_opener(previous);
    EXPECT_EQ(opened, std::vector<std::string>{"https://brelvane.example/a"});
}

// The real desktop path: GIO hands the address to the default https handler, here a
// stand-in browser registered in a temporary home that writes down what it was given.
TEST(OpenUrl, TheDesktopsDefaultHandlerReceivesTheAddress)
{
    test::TempDir home;
    const std::string received = home / "received.txt";
    std::filesystem::create_directories(home / "data/applications");
    std::filesystem::create_directories(home / "config");
    // %u becomes one argument of the shell, which sees it as $1 since the sh before it fills $0.
    // The script writes that argument to the file unchanged.
    test::write_file(home / "data/applications/stand-in-browser.desktop",
                     "[Desktop Entry]\nType=Application\nName=Stand-in\n"
                     "Exec=/bin/sh -c 'printf %s \"$1\" > " + received + "' sh %u\n"
                     "MimeType=x-scheme-handler/https;\n");
    test::write_file(home / "config/mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/https=stand-in-browser.desktop\n");
    test::ScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
    test::ScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
    // A folder that does not exist, so that no browser installed on the machine can be picked
    // instead.
    test::ScopedEnv dirs("XDG_DATA_DIRS", (home / "none").c_str());

    // If a shell ever evaluated the address, the touch inside it would create the file "ran".
    const std::string address = "https://brelvane.example/?a=1&b=$(touch " + (home / "ran") + ")";
    common::open_url(address);
    // The handler is a separate process, so wait up to 3 seconds (300 times 10 ms) for its file.
    for (int i = 0; i < 300 && !test::exists(received); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the file before printf fills it, so a file that exists may still be empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(test::read_file(received), address);
    EXPECT_FALSE(test::exists(home / "ran")) << "the address is handed over, never run";
}

TEST(Site, BuildSettingUnlessAnHttpsOverride)
{
    {
        test::ScopedEnv none("QUILLNEST_SITE", nullptr);
        EXPECT_EQ(common::SITE(), "https://brelvane.example");
    }
    test::ScopedEnv plain("QUILLNEST_SITE", "http://127.0.0.1:1");
    EXPECT_EQ(common::SITE(), "https://brelvane.example");
    test::ScopedEnv https("QUILLNEST_SITE", "https://127.0.0.1:8443/");
    EXPECT_EQ(common::SITE(), "https://127.0.0.1:8443");
    // The override's trailing slash is gone, so the joined address has a single slash before
    // wp-json.
    EXPECT_EQ(common::LINKS_PAGE_API(), "https://127.0.0.1:8443/wp-json/wp/v2/pages?slug=app-links&_fields=content");
}

TEST(Rights, OwnerNamesFromTheSettingsOrTheBrand)
{
    test::TempDir dir;
    // A settings file that is missing is no error: the owner falls back to the brand's name.
    common::load_settings(dir / "missing.json");
    common::compute_rights();
    EXPECT_EQ(common::COPYRIGHT_OWNER(), "Brelvane");
    EXPECT_NE(common::RIGHTS_AR().find("برلفان"), std::string::npos);
    EXPECT_NE(common::RIGHTS_EN().find("Brelvane"), std::string::npos);

    test::write_file(dir / "links.json", R"({"owner_ar": "شركة النيل", "owner_en": "Nile Co"})");
    common::load_settings(dir / "links.json");
    common::compute_rights();
    EXPECT_EQ(common::COPYRIGHT_OWNER(), "Nile Co");
    EXPECT_EQ(common::RIGHTS_AR(), "© 2026 شركة النيل — كل الحقوق محفوظة");
    EXPECT_EQ(common::RIGHTS_EN(), "© 2026 Nile Co. All rights reserved.");
    common::load_settings();
}

}  // namespace
