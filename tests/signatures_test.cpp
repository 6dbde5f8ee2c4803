// Signed PDFs through the split and the compression: the copies keep the signature
// field's look but no signature, which could no longer verify.

#include "tools_files/pdf/signatures.hpp"

#include <qpdf/QPDF.hh>

#include <functional>

#include <gtest/gtest.h>

#include "platform/process.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tools_files/pdf/page_ranges.hpp"
#include "tools_files/pdf/split.hpp"
#include "tools_files/pdf/squeeze.hpp"

namespace {

// What pdfsig says of a signature field without a signature.
constexpr const char* UNSIGNED = "The signature form field is not signed.";

// The form's first field of `file`, which the test file's signature field is.
QPDFObjectHandle first_field(QPDF& pdf)
{
    return pdf.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(0);
}

TEST(SplitSqueezeSignatures, CopiesKeepTheFieldsLookButNoSignature)
{
    test::TempDir dir;
    const std::string source = dir / "عقد موقّع.pdf";
    test::make_signed_pdf(source);
    ASSERT_TRUE(tools_files::pdf_signed(source));
    ASSERT_EQ(platform::run_captured("pdfsig", {source}).out.find(UNSIGNED), std::string::npos);

    // Each way of making a copy, giving the copy that holds page 1 and its field.
    const struct {
        const char* name;
        std::function<std::string()> copy;
    } cases[] = {
        {"each page",
         [&] {
             tools_files::write_each_page(source, tools_files::each_page_folder(source));
             return tools_files::each_page_folder(source) + "/" + tools_files::page_file_name(1);
         }},
        {"a list",
         [&] {
             const std::string output = tools_files::range_file(source, "1-2");
             tools_files::write_listed_pages(source, "1-2", output);
             return output;
         }},
        {"compressed", [&] { return tools_files::squeeze(source, 65, 1600).output; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string copy = c.copy();
        EXPECT_EQ(platform::run_captured("qpdf", {"--check", copy}).exit_code, 0);
        EXPECT_NE(platform::run_captured("pdfsig", {copy}).out.find(UNSIGNED), std::string::npos);
        QPDF pdf;
        pdf.processFile(copy.c_str());
        EXPECT_FALSE(tools_files::is_signed(pdf));
        EXPECT_FALSE(pdf.getRoot().hasKey("/Perms"));
        EXPECT_FALSE(pdf.getRoot().getKey("/AcroForm").hasKey("/SigFlags"));
        QPDFObjectHandle field = first_field(pdf);
        EXPECT_TRUE(field.getKey("/FT").isNameAndEquals("/Sig"));
        EXPECT_FALSE(field.hasKey("/V"));
        EXPECT_TRUE(field.getKey("/AP").getKey("/N").isStream()) << "the field still shows";
    }
    // The source is not touched.
    EXPECT_TRUE(tools_files::pdf_signed(source));
}

TEST(SplitSqueezeSignatures, OnlyASignatureValueMakesAFileSigned)
{
    test::TempDir dir;
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool is_signed;
    } cases[] = {
        {"signed", [](const std::string& file) { test::make_signed_pdf(file); }, true},
        {"an empty signature field", [](const std::string& file) { test::make_signed_pdf(file, false); }, false},
        {"a form", [](const std::string& file) { test::make_form_pdf(file, false); }, false},
        {"no form", [](const std::string& file) { test::make_pdf(file); }, false},
    };
    for (const auto& c : cases) {
        const std::string file = dir / (std::string(c.name) + ".pdf");
        c.make(file);
        EXPECT_EQ(tools_files::pdf_signed(file), c.is_signed) << c.name;
    }
}

}  // namespace
