/*
 * Tests the opening of addresses at two levels. The first test swaps the platform's opener for one
 * that records, to see which addresses get past the check; the second leaves the real opener in
 * place and follows an address to a separate process.
 */
#include "common/window/open_url.hpp"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/window/desktop.hpp"
#include "support/files.hpp"

namespace {

// Shared with record(), which is a plain function and has no other place to leave what it got; the
// test clears it first.
std::vector<std::string> opened;

void record(const std::string& url)
{
    opened.push_back(url);
}

TEST(OpenUrl, OnlyHttpsAddressesOpen)
{
    opened.clear();
    // The previous opener is put back below, since the next test in this process needs the real
    // one.
    const platform::OpenUrlFn previous = platform::replace_url_opener(record);
    // The scheme must match exactly from the first character: capitals or a leading space are
    // enough to refuse an address.
    for (const char* url : {"http://brelvane.example", "HTTPS://brelvane.example", "", "javascript:alert(1)",
                            " https://lead.example", "https://brelvane.example/a"})
        common::open_url(url);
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
    // "%u" arrives as the script's $1, after "sh" as its $0, so the address is an argument and not
    // part of the script's text.
    test::write_file(home / "data/applications/stand-in-browser.desktop",
                     "[Desktop Entry]\nType=Application\nName=Stand-in\n"
                     "Exec=/bin/sh -c 'printf %s \"$1\" > " + received + "' sh %u\n"
                     "MimeType=x-scheme-handler/https;\n");
    test::write_file(home / "config/mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/https=stand-in-browser.desktop\n");
    test::ScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
    test::ScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
    // This folder is not created, so browsers installed on the machine are not found through it.
    test::ScopedEnv dirs("XDG_DATA_DIRS", (home / "none").c_str());
    test::ScopedEnv cache("XDG_CACHE_HOME", (home / "cache").c_str());  // GIO makes it

    // A shell would cut this address at "&" and run the $(touch ...), leaving a file named "ran".
    const std::string address = "https://brelvane.example/?a=1&b=$(touch " + (home / "ran") + ")";
    common::open_url(address);
    // The handler is a process of its own, so its file may appear only after open_url has
    // returned.
    EXPECT_EQ(test::wait_for_file(received), address);
    EXPECT_FALSE(test::exists(home / "ran")) << "the address is handed over, never run";
}

}  // namespace
