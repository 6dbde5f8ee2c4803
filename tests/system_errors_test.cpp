// System errors read in Egyptian Arabic, with the path or name of what failed.

#include <cerrno>
#include <filesystem>
#include <regex>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/system_errors.hpp"
#include "platform/text/utf8_path.hpp"
#include "support/files.hpp"

namespace {

// The causes a backup disk gives, each with words of its Arabic sentence.
const std::pair<std::errc, const char*> CAUSES[] = {
    {std::errc::not_a_directory, "فيه ملف واقف في مكان فولدر"},
    {std::errc::is_a_directory, "فيه فولدر واقف في مكان ملف"},
    {std::errc::permission_denied, "مش مسموح"},
    {std::errc::no_space_on_device, "مفيش مساحة"},
    {std::errc::read_only_file_system, "للقراية بس"},
    {std::errc::io_error, "إدخال/إخراج"},
    {std::errc::filename_too_long, "طويل أوي"},
    {std::errc::file_too_large, "أكبر من اللي الديسك ده يقدر يشيله"},
    {std::errc::no_such_file_or_directory, "مش موجود"},
    {std::errc::no_such_device, "الديسك مش متوصل"},
    {std::errc::device_or_resource_busy, "مفتوح في برنامج تاني"},
    {std::errc::too_many_symbolic_link_levels, "اتغيرت لاختصار"},
};

TEST(SystemErrors, EachCauseInArabicWithThePathAndNoEnglish)
{
    const std::string path = "/media/سارة/BACKUP/الصور";
    for (const auto& [errc, words] : CAUSES) {
        const std::error_code code = std::make_error_code(errc);
        const std::string text = common::error_text(std::system_error(code, path));
        EXPECT_NE(text.find(words), std::string::npos) << text;
        EXPECT_EQ(text, common::cause_text(code) + ": " + path);
        // The C library's English (Not a directory, Is a directory, ...) stays out.
        EXPECT_FALSE(std::regex_search(common::cause_text(code), std::regex("[A-Za-z]"))) << text;
    }
    // A cause without words of its own still says what the system said, and never nothing.
    const std::error_code other = std::make_error_code(std::errc::interrupted);
    EXPECT_NE(common::cause_text(other).find(other.message()), std::string::npos);
    EXPECT_EQ(common::error_text(std::system_error(other)), common::cause_text(other));
}

TEST(SystemErrors, TheSystemsOwnNumbersGiveTheSameCauses)
{
#ifdef _WIN32
    // Windows' numbers, as its file functions report them; a drive that is not ready or no
    // longer connected is a disk gone, a file another program holds is open elsewhere.
    const std::pair<int, std::errc> cases[] = {
        {112, std::errc::no_space_on_device},      // ERROR_DISK_FULL
        {5, std::errc::permission_denied},         // ERROR_ACCESS_DENIED
        {19, std::errc::read_only_file_system},    // ERROR_WRITE_PROTECT
        {3, std::errc::no_such_file_or_directory}, // ERROR_PATH_NOT_FOUND
        {267, std::errc::not_a_directory},         // ERROR_DIRECTORY
        {21, std::errc::no_such_device},           // ERROR_NOT_READY
        {1167, std::errc::no_such_device},         // ERROR_DEVICE_NOT_CONNECTED
        {206, std::errc::filename_too_long},       // ERROR_FILENAME_EXCED_RANGE
        {223, std::errc::file_too_large},          // ERROR_FILE_TOO_LARGE
        {32, std::errc::device_or_resource_busy},  // ERROR_SHARING_VIOLATION
        {33, std::errc::device_or_resource_busy},  // ERROR_LOCK_VIOLATION
        {1117, std::errc::io_error},               // ERROR_IO_DEVICE
    };
#else
    const std::pair<int, std::errc> cases[] = {
        {ENOSPC, std::errc::no_space_on_device}, {EACCES, std::errc::permission_denied},
        {EROFS, std::errc::read_only_file_system}, {ENOENT, std::errc::no_such_file_or_directory},
        {ENOTDIR, std::errc::not_a_directory}, {EISDIR, std::errc::is_a_directory},
        {ENODEV, std::errc::no_such_device}, {ENAMETOOLONG, std::errc::filename_too_long},
        {EFBIG, std::errc::file_too_large}, {EBUSY, std::errc::device_or_resource_busy},
        {EIO, std::errc::io_error},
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
        EXPECT_EQ(text.rfind("فيه ملف واقف في مكان فولدر بنفس الاسم: ", 0), 0u) << text;
        EXPECT_NE(text.find(wanted), std::string::npos) << text;
        EXPECT_EQ(text.find("filesystem error"), std::string::npos) << text;
    }
    // Errors that are not the system's keep their own message.
    EXPECT_EQ(common::error_text(std::runtime_error("الملف مش PDF")), "الملف مش PDF");
}

}  // namespace
