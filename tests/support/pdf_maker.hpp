#pragma once
// Small real PDF files for the tests, written by qpdf.

#include <string>

namespace test {

struct PdfSpec {
    int pages = 3;
    bool links = false;        ///< page 1 links to every other page
    bool shared_image = false; ///< one image, used by every page
    std::string user_password; ///< encrypted when not empty
};

/// Writes a PDF of `spec.pages` pages, each showing its number, to `path`.
void make_pdf(const std::string& path, const PdfSpec& spec = {});

}  // namespace test
