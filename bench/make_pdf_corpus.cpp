// Writes the PDF benchmark's corpus into the folder given: photos, scans, a palette
// picture, CMYK, a picture with a soft mask, identical logos on many pages and a long
// text report. Each picture fills an A4 page as far as its aspect allows. Beside them, in
// the folder "bomb", a file that inflates to 500 MB, for the peak memory of compression.

#include <filesystem>
#include <iostream>
#include <string>

#include "support/pdf_maker.hpp"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_pdf_corpus FOLDER\n";
        return 2;
    }
    const std::string dir = argv[1];
    std::filesystem::create_directories(dir);
    using test::ImageKind;
    test::make_image_pdf(dir + "/photos.pdf", ImageKind::Jpeg, 3000, 2000, 4, true);
    test::make_image_pdf(dir + "/scan-grey.pdf", ImageKind::GreyFlate, 2480, 3508, 3, true);
    test::make_image_pdf(dir + "/scan-bilevel.pdf", ImageKind::OneBit, 2480, 3508, 3, true);
    test::make_image_pdf(dir + "/palette.pdf", ImageKind::Indexed, 2000, 1500, 2, true);
    test::make_image_pdf(dir + "/cmyk.pdf", ImageKind::CmykJpeg, 2400, 1600, 2, true);
    test::make_image_pdf(dir + "/transparency.pdf", ImageKind::RgbSoftMask, 2400, 1600, 2, true);
    test::make_image_pdf(dir + "/logos.pdf", ImageKind::RgbFlate, 400, 300, 60, true);
    test::make_pdf(dir + "/report.pdf", {.pages = 120, .links = true, .shared_image = true, .user_password = ""});
    std::filesystem::create_directories(dir + "/bomb");
    test::make_bomb_pdf(dir + "/bomb/bomb.pdf");
    return 0;
}
