// PDFs that open only with their user password: both tools open them with the password
// given, and what they write asks for the same passwords and keeps the same permissions.

#include "tools_files/pdf/open.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "platform/process.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tools_files/pdf/split.hpp"
#include "tools_files/pdf/squeeze.hpp"

namespace {

// True when `file` opens with `password` (qpdf tries the empty one for "").
bool opens_with(const std::string& file, const std::string& password)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.c_str(), password.c_str());
        return true;
    } catch (const QPDFExc& e) {
        // Only a refused password counts as "does not open". A damaged file raises another code
        // and fails the test here instead of passing for a locked one.
        EXPECT_EQ(e.getErrorCode(), qpdf_e_password) << file;
        return false;
    }
}

// `output` is locked as `source` is: same passwords, same permissions, sound and drawable.
void expect_same_protection(const std::string& source, const std::string& output)
{
    // The empty password must fail too, or the output would open without asking.
    EXPECT_FALSE(opens_with(output, "")) << output;
    EXPECT_FALSE(opens_with(output, "wrong")) << output;
    EXPECT_TRUE(opens_with(output, "owner")) << output;
    QPDF was, is;
    // Both are opened with the user password, so the permissions compared are read the same way
    // from each.
    was.processFile(source.c_str(), "secret");
    is.processFile(output.c_str(), "secret");
    // "secret" must still be only the user password; an output that took it as the owner password
    // as well would give its reader full rights.
    EXPECT_FALSE(is.ownerPasswordMatched());
    EXPECT_EQ(is.allowPrintLowRes(), was.allowPrintLowRes()) << output;
    EXPECT_EQ(is.allowExtractAll(), was.allowExtractAll()) << output;
    EXPECT_EQ(is.allowModifyOther(), was.allowModifyOther()) << output;
    // qpdf exits with 0 only when it finds neither errors nor warnings.
    EXPECT_EQ(platform::run_captured("qpdf", {"--check", "--password=secret", output}).exit_code, 0) << output;
    // Draws the pages with a separate program, at a low resolution because only success matters.
    EXPECT_EQ(platform::run_captured("pdftoppm", {"-upw", "secret", "-r", "15", "-png", output, output + "-shot"}).exit_code,
              0)
        << output;
}

TEST(OpenProtected, OutputsKeepTheUserPasswordAndPermissions)
{
    test::TempDir dir;
    // One signature for three different writers, so each goes through the same wrong and right
    // passwords.
    struct Tool {
        const char* name;
        // Writes from `source` with `password`; gives one output.
        std::function<std::string(const std::string& source, const std::string& password)> write;
    };
    const Tool tools[] = {
        {"squeeze",
         [](const std::string& source, const std::string& password) {
             return tools_files::squeeze(source, 65, 1600, password).output;
         }},
        {"listed pages",
         [&](const std::string& source, const std::string& password) {
             const std::string output = source + " - 2-3.pdf";
             // The count returned is of pages written: "2-3" gives 2.
             EXPECT_EQ(tools_files::write_listed_pages(source, "2-3", output, password), 2);
             return output;
         }},
        {"each page",
         [&](const std::string& source, const std::string& password) {
             const std::string folder = source + " - each";
             // Three pages make three files; the last one stands for them in the checks that
             // follow.
             EXPECT_EQ(tools_files::write_each_page(source, folder, password), 3);
             return folder + "/صفحة 3.pdf";
         }},
    };
    for (const bool aes128 : {false, true}) {
        for (const Tool& tool : tools) {
            // The tool's name and the key length keep the six sources, and the outputs named after
            // them, apart in the one folder.
            const std::string source = dir / (std::string(tool.name) + (aes128 ? " 128" : " 256") + ".pdf");
            test::make_pdf(source, {.pages = 3,
                                    .links = true,
                                    .shared_image = true,
                                    .user_password = "secret",
                                    .owner_protected = true,
                                    .aes128 = aes128});
            // "Secret" differs from the real password only in case. The empty one must also be
            // reported as PasswordNeeded, since that is how a caller learns that it has to ask.
            for (const char* wrong : {"", "Secret"})
                EXPECT_THROW(tool.write(source, wrong), tools_files::PasswordNeeded) << tool.name << " " << wrong;
            expect_same_protection(source, tool.write(source, "secret"));
        }
    }
}

}  // namespace
