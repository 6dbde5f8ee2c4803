// System errors read in Egyptian Arabic, with their paths and the system's own words.

#include <cerrno>
#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/system_errors.hpp"
#include "platform/text/utf8_path.hpp"
#include "support/files.hpp"

namespace {

TEST(SystemErrors, CommonCausesInArabic)
{
    const std::pair<std::errc, const char*> cases[] = {
        {std::errc::no_space_on_device, "مفيش مساحة"},
        {std::errc::permission_denied, "مش مسموح"},
        {std::errc::read_only_file_system, "للقراية بس"},
        {std::errc::no_such_file_or_directory, "مش موجود"},
        {std::errc::not_a_directory, "فيه ملف واقف"},
        {std::errc::no_such_device, "الديسك مش متوصل"},
        {std::errc::filename_too_long, "طويل أوي"},
        {std::errc::io_error, "إدخال/إخراج"},
    };
    for (const auto& [errc, words] : cases)
        EXPECT_NE(common::cause_text(std::make_error_code(errc)).find(words), std::string::npos) << words;
    EXPECT_EQ(common::cause_text(std::make_error_code(std::errc::interrupted)), "");
}

TEST(SystemErrors, TheSystemsOwnNumbersGiveTheSameCauses)
{
#ifdef _WIN32
    // Windows' numbers, as its file functions report them; a drive that is not ready or no
    // longer connected is a disk gone.
    const std::pair<int, std::errc> cases[] = {
        {112, std::errc::no_space_on_device},      // ERROR_DISK_FULL
        {5, std::errc::permission_denied},         // ERROR_ACCESS_DENIED
        {19, std::errc::read_only_file_system},    // ERROR_WRITE_PROTECT
        {3, std::errc::no_such_file_or_directory}, // ERROR_PATH_NOT_FOUND
        {267, std::errc::not_a_directory},         // ERROR_DIRECTORY
        {21, std::errc::no_such_device},           // ERROR_NOT_READY
        {1167, std::errc::no_such_device},         // ERROR_DEVICE_NOT_CONNECTED
        {206, std::errc::filename_too_long},       // ERROR_FILENAME_EXCED_RANGE
        {1117, std::errc::io_error},               // ERROR_IO_DEVICE
    };
#else
    const std::pair<int, std::errc> cases[] = {
        {ENOSPC, std::errc::no_space_on_device}, {EACCES, std::errc::permission_denied},
        {EROFS, std::errc::read_only_file_system}, {ENOENT, std::errc::no_such_file_or_directory},
        {ENOTDIR, std::errc::not_a_directory}, {ENODEV, std::errc::no_such_device},
        {ENAMETOOLONG, std::errc::filename_too_long}, {EIO, std::errc::io_error},
    };
#endif
    for (const auto& [number, errc] : cases)
        EXPECT_EQ(common::cause_text(std::error_code(number, std::system_category())),
                  common::cause_text(std::make_error_code(errc)))
            << number;
}

TEST(SystemErrors, AFileSystemFailureNamesItsPath)
{
    test::TempDir dir;
    test::write_file(dir / "الصور", "a file where a folder should be");
    const std::string wanted = dir / "الصور/رحلة";
    try {
        std::filesystem::create_directories(platform::fs_path(wanted));
        FAIL() << "a folder was made below a file";
    } catch (const std::filesystem::filesystem_error& e) {
        const std::string text = common::error_text(e);
        EXPECT_EQ(text.rfind("فيه ملف واقف في مكان فولدر بنفس الاسم (", 0), 0u) << text;
        EXPECT_NE(text.find("(Not a directory): "), std::string::npos) << text;
        EXPECT_NE(text.find(wanted), std::string::npos) << text;
        EXPECT_EQ(text.find("filesystem error"), std::string::npos) << text;
    }
    // Errors that are not the system's keep their own message.
    EXPECT_EQ(common::error_text(std::runtime_error("الملف مش PDF")), "الملف مش PDF");
}

}  // namespace
