#pragma once
// Small real PDF files for the tests, written by qpdf.

#include <string>

namespace test {

struct PdfSpec {
    int pages = 3;
    bool links = false;        ///< page 1 links to every other page
    bool shared_image = false; ///< one image, used by every page
    std::string user_password; ///< encrypted when not empty
    /// A chapter bookmark "فصل k" for every three pages, leading to its first page; under
    /// it "صفحة n" for each of its pages, through named destinations. Even chapters closed.
    bool bookmarks = false;
};

/// How a test image is stored.
enum class ImageKind { RgbFlate, GreyFlate, Jpeg, CmykJpeg, Indexed, OneBit, Rgb16, RgbSoftMask };

/// Writes a PDF of `pages` A4 pages that each draw the same image (stored once per page,
/// identical copies) of `width` × `height` in `kind`, as large as the page allows with
/// its aspect kept. RgbSoftMask is RGB with a grey soft mask of the same size.
void make_image_pdf(const std::string& path, ImageKind kind, int width, int height, int pages = 1,
                    bool copies_per_page = false);

/// Writes a PDF of `spec.pages` pages, each showing its number, to `path`.
void make_pdf(const std::string& path, const PdfSpec& spec = {});

}  // namespace test
