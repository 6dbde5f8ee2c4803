// System errors read in Egyptian Arabic, with their paths and the system's own words.

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "common/system_errors.hpp"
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
    for (const auto& [errc, words] : cases) {
        EXPECT_NE(common::cause_text(std::make_error_code(errc)).find(words), std::string::npos) << words;
        // The same cause reached through the system's own error numbers.
        EXPECT_EQ(common::cause_text(std::error_code(static_cast<int>(errc), std::system_category())),
                  common::cause_text(std::make_error_code(errc)));
    }
    EXPECT_EQ(common::cause_text(std::make_error_code(std::errc::interrupted)), "");
}

TEST(SystemErrors, AFileSystemFailureNamesItsPath)
{
    test::TempDir dir;
    test::write_file(dir / "الصور", "a file where a folder should be");
    const std::string wanted = dir / "الصور/رحلة";
    try {
        std::filesystem::create_directories(wanted);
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
