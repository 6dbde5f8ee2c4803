/*
 * Runs the PDF compression and the page writers on documents built on the spot, and judges them by
 * the files they leave behind. A typical test builds a source in a temporary directory, squeezes
 * it, reopens the output with QPDF to read the image dictionary, and passes it to two outside
 * programs, qpdf and pdftoppm, which have to be installed. Where looks matter, source and output
 * are both rendered in grey and compared sample by sample. The later tests put the same calls
 * under pressure: a full disk, a stop from another thread, a child process with measured or
 * limited memory, and sources with narrow permissions.
 */
#include "tools_files/pdf/squeeze.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "platform/window/bidi.hpp"
#include "platform/process.hpp"
#include "platform/text/temp_name.hpp"
#include "support/files.hpp"
#include "support/pdf_maker.hpp"
#include "tools_files/pdf/window/page_squeeze.hpp"
#include "tools_files/pdf/errors.hpp"
#include "tools_files/pdf/image.hpp"
#include "tools_files/pdf/split.hpp"

namespace {

using test::ImageKind;

// Dictionary values of one image, kept as QPDF prints them, so names carry their slash and arrays
// their brackets. With no image in the file the numbers stay 0 and the strings empty.
struct ImageFacts {
    int width = 0, height = 0, bits = 0;
    std::string colour_space, filter;
    int count = 0;  ///< image objects in the file
};

// "First" means first in QPDF's list of objects, not first on a page. Soft masks are image streams
// too, so they are counted and could come first.
ImageFacts first_image(const std::string& file)
{
    QPDF pdf;
    pdf.processFile(file.c_str());
    ImageFacts facts;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
            continue;
        // The count goes up for every image, but only the one that finds it at 0 fills in the
        // other fields.
        if (facts.count++ == 0) {
            QPDFObjectHandle d = object.getDict();
            facts.width = d.getKey("/Width").getIntValueAsInt();
            facts.height = d.getKey("/Height").getIntValueAsInt();
            facts.bits = d.getKey("/BitsPerComponent").getIntValueAsInt();
            // An array written in place is printed in full, but an indirect object only as its
            // reference, such as "7 0 R". Tests that compare the beginning of this string rely on
            // the colour space being direct.
            facts.colour_space = d.getKey("/ColorSpace").unparse();
            facts.filter = d.getKey("/Filter").unparse();
        }
    }
    return facts;
}

// Two independent readers have to accept the file. qpdf exits with 0 only when it has neither
// errors nor warnings, and pdftoppm has to draw the pages, at a low 15 dpi to keep that quick. The
// drawings stay beside the file under its name plus "-shot", which matters to a test that lists
// the directory.
void expect_sound(const std::string& file)
{
    EXPECT_EQ(platform::run_captured("qpdf", {"--check", file}).exit_code, 0) << file;
    EXPECT_EQ(platform::run_captured("pdftoppm", {"-r", "15", "-png", file, file + "-shot"}).exit_code, 0) << file;
}

// Page 1 as poppler shows it in grey at `dpi`.
std::vector<unsigned char> rendered(const std::string& file, int dpi)
{
    const std::string out = file + "-grey";
    // With -singlefile pdftoppm draws one page and adds no page number, so the result is exactly
    // `out` plus ".pgm".
    EXPECT_EQ(platform::run_captured("pdftoppm", {"-r", std::to_string(dpi), "-gray", "-singlefile", file, out}).exit_code, 0);
    const std::string pgm = test::read_file(out + ".pgm");
    // "P5\n<w> <h>\n255\n" and the samples
    size_t at = 0;
    // Steps past three newlines. For "P5\n10 5\n255\n" `at` goes 3, 8, 12, and the samples start
    // at 12. In an empty file find gives npos, and npos + 1 wraps to 0, so the result is empty and
    // not out of range.
    for (int line = 0; line < 3; ++line)
        at = pgm.find('\n', at) + 1;
    return {pgm.begin() + static_cast<std::ptrdiff_t>(at), pgm.end()};
}

// Mean distance per sample on the scale 0 to 255: {10, 20} against {12, 16} gives (2 + 4) / 2 = 3.
// Unequal sizes are reported as a failure, and the loop then stops at the shorter one. An empty
// `a` gives 0 so that nothing is divided by zero.
double mean_difference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    EXPECT_EQ(a.size(), b.size());
    double sum = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        sum += std::abs(a[i] - b[i]);
    return a.empty() ? 0 : sum / static_cast<double>(a.size());
}

TEST(SqueezeMessage, SizesAndRounding)
{
    // Sizes are in units of 1024 bytes: 1000000 / 1024 = 976.56 is shown as 976.6, and 250000 /
    // 1024 = 244.14 as 244.1. The path has to go through isolated_path, as it stands within
    // right-to-left text.
    EXPECT_EQ(tools_files::PageSqueeze::done_text({"/d/r - مضغوط.pdf", 1000000, 250000}),
              "خلصنا ✔\nقبل: 976.6 KB  ←  بعد: 244.1 KB  (وفّرنا 75%)\n" + platform::isolated_path("/d/r - مضغوط.pdf"));
    // This case and the next belong together: rounding halves up would give 63 here, and cutting
    // off the fraction would give 63 for the next, so only rounding to even passes both.
    EXPECT_NE(tools_files::PageSqueeze::done_text({"o", 1000, 375}).find("(وفّرنا 62%)"), std::string::npos)
        << "62.5 goes to the even 62";
    EXPECT_NE(tools_files::PageSqueeze::done_text({"o", 1000, 365}).find("(وفّرنا 64%)"), std::string::npos)
        << "63.5 goes to the even 64";
    EXPECT_EQ(tools_files::PageSqueeze::done_text({"o", 1000, 1000}), "") << "as large is not smaller";
    EXPECT_EQ(tools_files::PageSqueeze::done_text({"o", 1000, 1200}), "");
    // The suffix goes between the stem and the extension, and the directory stays the same.
    EXPECT_EQ(tools_files::squeezed_name("/docs/تقرير.pdf"), "/docs/تقرير - مضغوط.pdf");
}

// GoogleTest builds a new fixture object for each test, so no test sees the files of another.
class Squeeze : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(Squeeze, LevelsShrinkOnlyWhatIsTooLarge)
{
    const std::string src = dir / "wide.pdf";
    test::make_image_pdf(src, ImageKind::RgbFlate, 2400, 1200);
    // The last argument limits the longer side. At exactly 2400 the picture is not shrunk, so the
    // smaller file has to come from storing it as a JPEG.
    tools_files::SqueezeResult first = tools_files::squeeze(src, 85, 2400);
    ImageFacts facts = first_image(first.output);
    EXPECT_EQ(facts.width, 2400);
    EXPECT_EQ(facts.height, 1200);
    EXPECT_EQ(facts.filter, "/DCTDecode");
    EXPECT_LT(first.output_bytes, first.source_bytes);
    expect_sound(first.output);

    // Now 2400 is over the limit of 1600, and both sides scale by 1600 / 2400: the height goes
    // from 1200 to 800.
    const tools_files::SqueezeResult second = tools_files::squeeze(src, 65, 1600);
    facts = first_image(second.output);
    EXPECT_EQ(facts.width, 1600);
    EXPECT_EQ(facts.height, 800);
    EXPECT_EQ(facts.colour_space, "/DeviceRGB");
    expect_sound(second.output);
}

// Checks two stages for each kind: first what read_image makes of the image, then what squeeze
// writes. A failure in the first stage points to the decoding, one only in the second to the
// shrinking or the writing.
TEST_F(Squeeze, EveryKindOfImageIsReadAndComesOutSound)
{
    struct Case {
        ImageKind kind;
        const char* mode;   // of the picture read from the page
        const char* space;  // of the image written; empty when it stays as it was
    };
    const Case cases[] = {
        {ImageKind::RgbFlate, "RGB", "/DeviceRGB"},
        {ImageKind::GreyFlate, "L", "/DeviceGray"},
        {ImageKind::Jpeg, "RGB", "/DeviceRGB"},
        {ImageKind::CmykJpeg, "CMYK", "/DeviceRGB"},
        {ImageKind::Rgb16, "RGB", "/DeviceRGB"},
        {ImageKind::RgbSoftMask, "RGB", "/DeviceRGB"},
        // Sixteen colours in Flate are smaller than any JPEG of them, and this one shrunk
        // in its palette is not smaller either: the image stays.
        {ImageKind::Indexed, "P", ""},
    };
    for (const auto& c : cases) {
        const std::string src = dir / ("kind" + std::to_string(static_cast<int>(c.kind)) + ".pdf");
        test::make_image_pdf(src, c.kind, 1800, 1200);
        {
            QPDF pdf;
            pdf.processFile(src.c_str());
            QPDFObjectHandle image = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getImages().at("/Im1");
            // The limit of 1600 is passed here as well, yet the picture has to come back 1800
            // wide: reading it does not shrink it.
            const std::optional<tools_files::Picture> picture = tools_files::read_image(image, 1600);
            ASSERT_TRUE(picture) << src;
            EXPECT_EQ(picture->mode(), c.mode) << src;
            EXPECT_EQ(picture->width(), 1800) << src;
            // Three bytes a pixel whatever the mode was, 1800 * 1200 * 3 = 6480000, so palette,
            // grey and CMYK pictures all have to be expanded or converted.
            EXPECT_EQ(picture->to_rgb().samples().size(), 1800u * 1200u * 3u) << src;
        }
        const tools_files::SqueezeResult r = tools_files::squeeze(src, 65, 1600);
        const ImageFacts facts = first_image(r.output);
        if (*c.space) {
            EXPECT_EQ(facts.width, 1600) << src;
            // rfind with position 0 can match only at the very start, so this tests for a prefix
            // without searching the rest of the string.
            EXPECT_EQ(facts.colour_space.rfind(c.space, 0), 0u) << facts.colour_space;
        } else {
            EXPECT_EQ(facts.width, 1800) << src;
        }
        expect_sound(r.output);
        // Loose: CMYK turned into RGB differs a little from poppler's own turning.
        EXPECT_LT(mean_difference(rendered(src, 20), rendered(r.output, 20)), 16) << src;
    }
}

// A palette picture too large for the level shrinks in its own palette when that is the
// smallest way to store it: for few colours smaller than a JPEG, and no colour changes.
TEST_F(Squeeze, PalettePicturesShrinkInTheirPalette)
{
    const std::string src = dir / "palette.pdf";
    test::make_image_pdf(src, ImageKind::Indexed, 2000, 1500);
    const tools_files::SqueezeResult r = tools_files::squeeze(src, 65, 1600);
    const ImageFacts facts = first_image(r.output);
    EXPECT_EQ(facts.width, 1600);
    // The limit applies to the longer side, so 1500 becomes 1500 * 1600 / 2000 = 1200.
    EXPECT_EQ(facts.height, 1200);
    // Its gradients of indexes go smaller with PNG predictors, which the rendering below checks.
    QPDF pdf;
    pdf.processFile(r.output.c_str());
    QPDFObjectHandle parms = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getImages().at("/Im1").getDict().getKey("/DecodeParms");
    // Predictor 15 lets every row name its own PNG filter.
    EXPECT_EQ(parms.getKey("/Predictor").getIntValueAsInt(), 15) << parms.unparse();
    // In an /Indexed space the number is the highest index and not the count, so 15 stands for
    // sixteen colours.
    EXPECT_EQ(facts.colour_space.rfind("[ /Indexed /DeviceRGB 15", 0), 0u) << facts.colour_space;
    EXPECT_EQ(facts.bits, 4) << "sixteen colours, packed two a byte";
    EXPECT_LT(r.output_bytes, r.source_bytes);
    expect_sound(r.output);
    // Much tighter than the 16 allowed for the mixed kinds above, because here neither a JPEG nor
    // a colour conversion comes in between.
    EXPECT_LT(mean_difference(rendered(src, 40), rendered(r.output, 40)), 4);
}

// As a JPEG a bilevel scan is larger and blurrier, at its own size and shrunk alike: it
// stays one bit a pixel, shrunk where it is too large, and a stronger level gives less.
TEST_F(Squeeze, BilevelScansStayOneBit)
{
    struct Case {
        int width, height, max_side, written_height;
    };
    // The first scan is under its limit and keeps its height. The other two are taller than wide,
    // so the height is the side brought down to the limit. Their order matters because of `bytes`
    // below.
    const Case cases[] = {{800, 600, 1600, 600}, {2480, 3508, 1600, 1600}, {2480, 3508, 1100, 1100}};
    std::map<int, std::uintmax_t> bytes;
    for (const auto& c : cases) {
        // The last two cases share a height and so a file name; the source is simply made anew for
        // each.
        const std::string src = dir / ("scan" + std::to_string(c.height) + ".pdf");
        test::make_image_pdf(src, ImageKind::OneBit, c.width, c.height);
        const tools_files::SqueezeResult r = tools_files::squeeze(src, 65, c.max_side);
        const ImageFacts facts = first_image(r.output);
        EXPECT_EQ(facts.height, c.written_height);
        EXPECT_EQ(facts.bits, 1);
        EXPECT_EQ(facts.colour_space, "/DeviceGray");
        expect_sound(r.output);
        // Keyed by the limit, so the 2480 by 3508 scan at 1600 replaces the entry of the small
        // first scan. The comparison after the loop is therefore between two outputs of the same
        // scan; with the small case moved to the end it would compare different pictures.
        bytes[c.max_side] = r.output_bytes;
    }
    EXPECT_LT(bytes[1100], bytes[1600]);
}

// Group 4 codes black and white the other way round from a PDF's grey bits, and a
// /Decode or a stencil mask turns them round once more: every kind must look as before.
TEST_F(Squeeze, BilevelImagesGoToGroup4AndLookTheSame)
{
    struct Case {
        ImageKind kind;
        int width, height;
        double most_difference;  // mean, of 255, of the page at 40 dpi
    };
    const Case cases[] = {
        {ImageKind::OneBit, 2480, 3508, 10},
        {ImageKind::OneBitInverted, 2480, 3508, 10},
        {ImageKind::StencilMask, 2480, 3508, 10},
        // Not shrunk, only stored again: not one pixel changes.
        {ImageKind::OneBit, 1100, 1500, 0},
        {ImageKind::StencilMask, 1100, 1500, 0},
    };
    for (const auto& c : cases) {
        // The width is part of the name because the same kind occurs at two sizes.
        const std::string src = dir / ("bilevel" + std::to_string(static_cast<int>(c.kind)) + "-" +
                                       std::to_string(c.width) + ".pdf");
        test::make_image_pdf(src, c.kind, c.width, c.height);
        const tools_files::SqueezeResult r = tools_files::squeeze(src, 65, 1600);
        QPDF pdf;
        pdf.processFile(r.output.c_str());
        // Goes through the page's resources by hand, since QPDF's getImages() leaves out image
        // masks and would not find the stencil kind.
        QPDFObjectHandle dict = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Resources")
                                    .getKey("/XObject").getKey("/Im1").getDict();
        EXPECT_EQ(dict.getKey("/Filter").unparse(), "/CCITTFaxDecode") << src;
        // 3508 is brought down to 1600, while 1500 is already under the limit and stays.
        EXPECT_EQ(dict.getKey("/Height").getIntValue(), std::min(c.height, 1600)) << src;
        // A missing key reads as null, which is not a bool, so this also checks that ordinary
        // images have not gained an /ImageMask entry.
        EXPECT_EQ(dict.getKey("/ImageMask").isBool(), c.kind == ImageKind::StencilMask) << src;
        EXPECT_LT(r.output_bytes, r.source_bytes) << src;
        expect_sound(r.output);
        // Less or equal, because the cases that are not shrunk allow a difference of exactly 0.
        EXPECT_LE(mean_difference(rendered(src, 40), rendered(r.output, 40)), c.most_difference) << src;
    }
}

// A PDF stretches image and mask over the same area, so the two may differ in size: 1600 for the
// image beside 1800 for its mask still fits.
TEST_F(Squeeze, ASoftMaskStaysWithItsImage)
{
    const std::string src = dir / "transparent.pdf";
    test::make_image_pdf(src, ImageKind::RgbSoftMask, 1800, 1200);
    const tools_files::SqueezeResult r = tools_files::squeeze(src, 65, 1600);
    QPDF pdf;
    pdf.processFile(r.output.c_str());
    QPDFObjectHandle image = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getImages().at("/Im1");
    EXPECT_EQ(image.getDict().getKey("/Filter").unparse(), "/DCTDecode");
    EXPECT_EQ(image.getDict().getKey("/Width").getIntValue(), 1600);
    QPDFObjectHandle mask = image.getDict().getKey("/SMask");
    // An assertion that ends the test, because the next line reads the mask's dictionary.
    ASSERT_TRUE(mask.isStream());
    EXPECT_EQ(mask.getDict().getKey("/Width").getIntValue(), 1800) << "the mask is left as it is";
    expect_sound(r.output);
}

TEST_F(Squeeze, IdenticalImagesAreMergedAndEncodedOnce)
{
    const std::string src = dir / "logo.pdf";
    test::make_image_pdf(src, ImageKind::RgbFlate, 300, 200, 30, true);
    // Confirms that the source really holds 30 separate image objects; otherwise the count of 1
    // below would prove nothing about merging.
    EXPECT_EQ(first_image(src).count, 30);
    const tools_files::SqueezeResult r = tools_files::squeeze(src, 65, 1600);
    EXPECT_EQ(first_image(r.output).count, 1);
    EXPECT_LT(r.output_bytes * 10, r.source_bytes);
    expect_sound(r.output);
    // Merging may drop image objects but not pages. qpdf prints the number with a newline, which
    // is part of the comparison.
    const std::string pages = platform::run_captured("qpdf", {"--show-npages", r.output}).out;
    EXPECT_EQ(pages, "30\n");
}

// Separation and Lab JPEGs have to stay at 1800 although the limit is 1600, which shows they were
// left alone. The ICC one is shrunk, and then has to keep its own profile and not become plain
// /DeviceRGB.
TEST_F(Squeeze, JpegsKeepTheirColours)
{
    struct Case {
        ImageKind kind;
        int width;          // of the image written
        const char* space;  // how its colour space begins
    };
    const Case cases[] = {
        // Decoded by their channels these would come out as a negative and as other colours.
        {ImageKind::SeparationJpeg, 1800, "[ /Separation"},
        {ImageKind::LabJpeg, 1800, "[ /Lab"},
        {ImageKind::IccJpeg, 1600, "[ /ICCBased"},
    };
    for (const auto& c : cases) {
        const std::string src = dir / ("space" + std::to_string(static_cast<int>(c.kind)) + ".pdf");
        test::make_image_pdf(src, c.kind, 1800, 1200);
        const tools_files::SqueezeResult r = tools_files::squeeze(src, 65, 1600);
        const ImageFacts facts = first_image(r.output);
        EXPECT_EQ(facts.width, c.width) << src;
        EXPECT_EQ(facts.colour_space.rfind(c.space, 0), 0u) << facts.colour_space;
        expect_sound(r.output);
    }
}

TEST_F(Squeeze, ProtectionAndDeepPageTreesSurvive)
{
    const std::string owned = dir / "owned.pdf";
    test::make_pdf(owned, {.pages = 2, .links = false, .shared_image = true, .user_password = "", .owner_protected = true});
    const tools_files::SqueezeResult r = tools_files::squeeze(owned, 65, 1600);
    QPDF pdf;
    // Opens without a password, as the user password is empty. The output still has to be
    // encrypted and still refuse printing and extraction, so rewriting the file does not lift the
    // owner's restrictions.
    pdf.processFile(r.output.c_str());
    EXPECT_TRUE(pdf.isEncrypted());
    EXPECT_FALSE(pdf.allowPrintLowRes());
    EXPECT_FALSE(pdf.allowExtractAll());
    expect_sound(r.output);

    const std::string deep = dir / "deep.pdf";
    test::make_deep_pdf(deep, 20000);
    expect_sound(tools_files::squeeze(deep, 65, 1600).output);
}

TEST_F(Squeeze, LockedAndDamagedFilesSaySo)
{
    const std::string locked = dir / "locked.pdf";
    test::make_pdf(locked, {.pages = 1, .links = false, .shared_image = false, .user_password = "secret"});
    // Caught by hand and not with EXPECT_THROW, because the message itself is checked: it has to
    // mention the password.
    try {
        tools_files::squeeze(locked, 65, 1600);
        ADD_FAILURE();
    } catch (const tools_files::PdfError& e) {
        EXPECT_NE(std::string(e.what()).find("باسورد"), std::string::npos);
    }
    // Only an owner password: it opens without asking.
    const std::string owner_only = dir / "owner.pdf";
    test::make_pdf(owner_only, {.pages = 2, .links = false, .shared_image = false, .user_password = ""});
    EXPECT_NO_THROW(tools_files::squeeze(owner_only, 65, 1600));
    // Has a valid header but no objects or trailer, so it gets past a check of the first bytes and
    // fails only when the structure is read. The caller has to see that as a PdfError too.
    test::write_file(dir / "broken.pdf", "%PDF-1.4\ngarbage");
    EXPECT_THROW(tools_files::squeeze(dir / "broken.pdf", 65, 1600), tools_files::PdfError);
}

// Every file the tools write takes its name only once whole. On a disk with a few KB
// left, the compression and both splits say that the disk is full and leave nothing
// under an output's name, and no temporary; one a run cut off left is cleared by the next.
TEST(PdfOutput, FullDiskIsSaidAndLeavesNoFile)
{
    test::TempDir dir;
    // Gives the test a mount namespace of its own, makes its mounts private so that nothing
    // spreads to the rest of the system, and puts a 4 MB tmpfs over the directory. The order is
    // needed: mounting before the first two steps would change the machine's own mounts. Without
    // the rights for it the test is skipped.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("none", dir.path().c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "no mount namespace of its own here";
    // Made only after the mount, since the tmpfs hides whatever the directory held before.
    const std::string source = dir / "تقرير.pdf";
    test::make_image_pdf(source, ImageKind::Jpeg, 600, 450, 3, true);
    ASSERT_EQ(tools_files::pdf_page_count(source), 3);
    // The name that a compression of this source would use for its temporary file, with number 0,
    // as if an earlier run had been cut off.
    const std::string leftover =
        dir / platform::temp_name_for(std::filesystem::path(tools_files::squeezed_name(source)).filename().string(), 0);
    test::write_file(leftover, "cut off");
    {
        int fd = open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'f');
        // Fills the disk block by block until a write fails; errno then has to say that space ran
        // out and not something else.
        while (write(fd, block.data(), block.size()) > 0) {
        }
        ASSERT_EQ(errno, ENOSPC);
        // Cuts 8192 bytes off the end of the filler, two of its 4096-byte blocks. A writer can
        // then begin its output and run out of space on the way.
        ftruncate(fd, lseek(fd, 0, SEEK_END) - 8192);
        close(fd);
    }
    const std::string pages = dir / "pages";
    const std::vector<std::function<void()>> runs = {
        [&] { tools_files::squeeze(source, 65, 1600); },
        [&] { tools_files::write_pages(source, {0, 1, 2}, dir / "all.pdf"); },
        [&] { tools_files::write_each_page(source, pages); },
    };
    for (const auto& run : runs) {
        try {
            run();
            ADD_FAILURE() << "written on a full disk";
        } catch (const tools_files::PdfError& e) {
            EXPECT_STREQ(e.what(), tools_files::DISK_FULL);
        }
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // The leftover is gone, and no output or temporary has joined the list. The folder for single
    // pages may stay, but has to be empty. Arabic names sort last because their UTF-8 bytes are
    // above those of ASCII letters.
    EXPECT_EQ(left, (std::vector<std::string>{"filler", "pages", "تقرير.pdf"}));
    EXPECT_TRUE(std::filesystem::is_empty(pages));
    // Detaches the tmpfs at once, even if something in it is still in use, and uncovers the
    // directory beneath.
    umount2(dir.path().c_str(), MNT_DETACH);
}

// A stop, whichever writer has the document, leaves no file of it; a run left alone hears
// every page and the whole file written.
TEST(PdfOutput, AStopLeavesNoFileOfTheDocumentInHand)
{
    test::TempDir dir;
    const std::string source = dir / "كتاب.pdf";
    test::make_pdf(source, {.pages = 1000, .links = false, .shared_image = false, .user_password = ""});
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    // `written` lists what a full run adds to the directory, by name; for the single pages that is
    // their folder.
    struct Case {
        const char* name;
        std::function<void(tools_files::PdfProgress&)> run;
        std::vector<std::string> written;
    };
    const std::vector<Case> cases = {
        {"compression", [&](auto& p) { tools_files::squeeze(source, 65, 1600, "", &p); }, {"كتاب - مضغوط.pdf"}},
        {"listed pages", [&](auto& p) { tools_files::write_listed_pages(source, "1-1000", dir / "part.pdf", "", &p); },
         {"part.pdf"}},
        {"each page", [&](auto& p) { tools_files::write_each_page(source, dir / "pages", "", &p); }, {"pages"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools_files::PdfProgress stopped;
        // Waits until the writer has reported page 3 or the first percent written, so that the
        // stop arrives in the middle of the work. A writer added to the cases has to report one of
        // the two, or this loop does not end.
        std::thread brake([&] {
            while (stopped.page < 3 && stopped.written_percent < 1)
                std::this_thread::yield();
            stopped.stop = true;
        });
        EXPECT_THROW(c.run(stopped), tools_files::Stopped);
        // Joined before `stopped` goes out of scope, as the thread holds a reference to it.
        brake.join();
        EXPECT_EQ(names(), std::vector<std::string>{"كتاب.pdf"});

        // A new object, because `stop` remains set in the one before.
        tools_files::PdfProgress full;
        c.run(full);
        EXPECT_EQ(full.page, full.pages);
        // The writers count differently: one whose pages are not the document's 1000 has to have
        // reached 100 percent written instead.
        EXPECT_TRUE(full.pages == 1000 || full.written_percent == 100);
        std::vector<std::string> expected = c.written;
        expected.push_back("كتاب.pdf");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(), expected);
        // Clears the outputs so that the next case again starts with the source alone. One of them
        // is a folder, hence remove_all.
        for (const std::string& name : c.written)
            std::filesystem::remove_all(dir / name);
    }
}

// A file that inflates to gigabytes costs the compression no more memory than its
// pictures' sizes need, and comes out whole.
TEST(PdfBomb, CompressionStaysWithinItsMemory)
{
    test::TempDir dir;
    const std::string bomb = dir / "bomb.pdf";
    test::make_bomb_pdf(bomb);
    // The work runs in a child so that its peak memory can be read apart from this process. The
    // child leaves through _exit on both paths, so it neither returns into the test runner nor
    // runs the parent's exit handlers.
    const pid_t child = fork();
    if (child == 0) {
        try {
            tools_files::squeeze(bomb, 65, 1600);
            _exit(0);
        } catch (...) {
            _exit(1);
        }
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    // WIFEXITED comes first because a child killed by a signal has no exit status to read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Linux gives ru_maxrss in KB, so the bound is 200 * 1024 = 204800 KB, or 200 MB.
    EXPECT_LT(usage.ru_maxrss, 200L * 1024) << "KB at the peak";
    expect_sound(tools_files::squeezed_name(bomb));
}

// The bytes of memory this process has mapped.
rlim_t mapped_bytes()
{
    // The first number in statm is the total size in pages: 5000 pages of 4096 bytes make 20480000
    // bytes. If it can't be read, the result is 0.
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Sizes that a few bytes of a file claim (a palette, a picture, a predictor's row, a JPEG's
// frame) cost no memory beyond what the file holds: the compression ends within 128 MB
// more than the process holds, with no allocation refused (the largest picture allowed
// takes 256 MB), and a picture that is not what it claims stays as it was.
TEST(PdfBomb, ClaimedSizesCostNoMemory)
{
    struct Case {
        const char* name;
        std::string dict;
        std::string data;
    };
    const std::string gray = "/ColorSpace /DeviceGray /BitsPerComponent 8";
    // What the claims would cost if believed: the wide picture 16000 * 16000 = 256000000 bytes,
    // already past the 128 MB margin; the JPEG 60000 * 60000 * 3 = 10.8 billion; a predictor row
    // of 2147483647 columns, 4 colours and 16 bits about 17 billion. The CMYK picture comes to
    // 2^64 - 2^33 bytes, which no signed 64-bit number holds. The last case claims no size but has
    // ten /Decode numbers where one grey channel takes two.
    const Case cases[] = {
        {"palette", "<< /Width 4 /Height 4 /BitsPerComponent 8 /ColorSpace [/Indexed /DeviceRGB 2147483647 <0000FF>] >>",
         std::string(16, '\0')},
        {"picture", "<< /Width 1073741824 /Height 2147483647 /ColorSpace /DeviceCMYK /BitsPerComponent 16 >>",
         std::string(100, '\0')},
        {"wide picture", "<< /Width 16000 /Height 16000 " + gray + " >>", std::string(100, '\7')},
        {"columns", "<< /Width 4 /Height 4 " + gray +
                        " /DecodeParms << /Predictor 15 /Columns 2147483647 /Colors 4 /BitsPerComponent 16 >> >>",
         std::string(20, '\0')},
        {"jpeg", "<< /Width 60000 /Height 60000 /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode >>",
         test::jpeg_claiming(60000, 60000)},
        {"decode", "<< /Width 4 /Height 4 " + gray + " /Decode [0 1 0 1 0 1 0 1 0 1] >>", std::string(16, '\1')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string source = dir / "claims.pdf";
        test::make_raw_image_pdf(source, c.dict, c.data);
        const pid_t child = fork();
        if (child == 0) {
            // Measured in the child, whose address space starts as a copy of the parent's, so the
            // 128 << 20 = 134217728 bytes are what the compression may add.
            const rlimit limit{mapped_bytes() + (rlim_t{128} << 20), mapped_bytes() + (rlim_t{128} << 20)};
            setrlimit(RLIMIT_AS, &limit);
            // Runs before bad_alloc is thrown, so no catch inside the compression can hide the
            // refusal. Exit code 3 tells it apart from the 1 of an ordinary exception.
            std::set_new_handler([] { _exit(3); });  // a refused allocation is the fault itself
            try {
                tools_files::squeeze(source, 65, 1600);
                _exit(0);
            } catch (...) {
                _exit(1);
            }
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // This is the raw wait status, with the exit code in its second byte: 768 means exit
            // code 3, and 256 means 1.
            ADD_FAILURE() << "the compression ended with status " << status;
            continue;
        }
        const std::string output = tools_files::squeezed_name(source);
        EXPECT_EQ(platform::run_captured("qpdf", {"--check", output}).exit_code, 0);
        // Compares only dictionary entries; no pixel of the claimed sizes is decoded here.
        const ImageFacts before = first_image(source), after = first_image(output);
        EXPECT_EQ(after.width, before.width);
        EXPECT_EQ(after.height, before.height);
        EXPECT_EQ(after.colour_space, before.colour_space);
    }
}

// A private source makes private outputs: each output has its source's permission bits,
// whatever the umask would have given a new file.
TEST(PdfOutput, OutputsHaveTheSourcesPermissions)
{
    namespace fs = std::filesystem;
    // `run` writes into `dir` and returns the paths it produced, a list because one tool makes a
    // file for each page.
    struct Tool {
        const char* name;
        std::function<std::vector<fs::path>(const std::string& source, const fs::path& dir)> run;
    };
    const Tool tools[] = {
        {"each page", [](const std::string& source, const fs::path& dir) {
             tools_files::write_each_page(source, (dir / "pages").string());
             std::vector<fs::path> files;
             for (const auto& entry : fs::directory_iterator(dir / "pages"))
                 files.push_back(entry.path());
             return files;
         }},
        {"page list", [](const std::string& source, const fs::path& dir) {
             tools_files::write_listed_pages(source, "1-2", (dir / "list.pdf").string());
             return std::vector<fs::path>{dir / "list.pdf"};
         }},
        {"compress", [](const std::string& source, const fs::path&) {
             return std::vector<fs::path>{fs::path(tools_files::squeeze(source, 65, 1600).output)};
         }},
    };
    // Two modes, so that an output with one fixed set of bits can't pass both. With the common
    // umask 022 a new file would get 0644, which is neither.
    for (const fs::perms modes : {fs::perms(0600), fs::perms(0640)}) {
        for (const Tool& tool : tools) {
            SCOPED_TRACE(std::string(tool.name) + " " + std::to_string(static_cast<int>(modes)));
            test::TempDir dir;
            const std::string source = dir / "private.pdf";
            test::make_pdf(source);
            fs::permissions(source, modes);
            const std::vector<fs::path> outputs = tool.run(source, fs::path(dir.path()));
            // With no outputs the loop below would check nothing and the test would pass.
            ASSERT_FALSE(outputs.empty());
            // The mask takes off the file type and keeps the permission bits. A failure prints
            // them in decimal: 0600 is 384 and 0640 is 416.
            for (const fs::path& output : outputs)
                EXPECT_EQ(static_cast<int>(fs::status(output).permissions() & fs::perms::all), static_cast<int>(modes))
                    << output << " (permission bits in decimal)";
        }
    }
}

}  // namespace
