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
    /// With an owner password ("owner"): printing and copying forbidden; with no user
    /// password it opens freely.
    bool owner_protected = false;
    /// The older AES-128 encryption (revision 4) instead of AES-256.
    bool aes128 = false;
};

/// How a test image is stored.
enum class ImageKind {
    RgbFlate, GreyFlate, Jpeg, CmykJpeg, Indexed,
    OneBit,          ///< a bilevel scan of typed text, one bit a pixel, a set bit white
    Rgb16, RgbSoftMask,
    SeparationJpeg,  ///< a one-channel JPEG of a spot colour (a tint through DeviceCMYK)
    LabJpeg,         ///< a three-channel JPEG in a Lab space
    IccJpeg,         ///< an RGB JPEG in an ICCBased space
    OneBitInverted,  ///< the OneBit scan with a set bit for black, through /Decode [1 0]
    StencilMask,     ///< the OneBit scan as an /ImageMask painting blue where a bit is set
};

/// Writes a PDF of `pages` A4 pages that each draw the same image (stored once per page,
/// identical copies) of `width` × `height` in `kind`, as large as the page allows with
/// its aspect kept. RgbSoftMask is RGB with a grey soft mask of the same size.
void make_image_pdf(const std::string& path, ImageKind kind, int width, int height, int pages = 1,
                    bool copies_per_page = false);

/// Writes a PDF of `spec.pages` pages, each showing its number, to `path`.
void make_pdf(const std::string& path, const PdfSpec& spec = {});

/// Writes a 6-page PDF whose pages are reached as LaTeX's hyperref writes them: named
/// destinations "page.N" in a name tree of two levels, each a dictionary << /D [page /XYZ
/// 0 792 0] >>, and the older /Dests dictionary with /chapter.N. Bookmarks "Chapter N"
/// on pages 1, 3, 5 through GoTo actions on names (1, 3) and /Dests names (5). Page 1 has
/// three links: to page 5 by a named action, to page 6 by an explicit destination, to
/// page 3 by a /Dests name; page 5 links back to page 1 by name.
void make_hyperref_pdf(const std::string& path);

/// Writes a 4-page PDF 1.7 with a form (text field "a" on page 1, a field "b" with its
/// widget on page 3), page labels i, ii, then 1, 2, a document title, and, when asked,
/// owner protection.
void make_form_pdf(const std::string& path, bool owner_protected);

/// Writes a 3-page PDF with a signature field on page 1 whose widget has an appearance
/// stream and, when `signed_value`, a value that looks signed (/ByteRange, /Contents),
/// named by the catalog's /Perms /DocMDP.
void make_signed_pdf(const std::string& path, bool signed_value = true);

/// Writes a 3-page PDF that claims to be archival (an XMP packet in the catalog's
/// /Metadata with pdfaid:part 2 and conformance B) with an output intent whose profile
/// is the stream `profile` (a stand-in for an ICC profile).
void make_archival_pdf(const std::string& path, const std::string& profile);

/// Writes a one-page PDF of 1 MB that inflates to 500 MB: a picture of 1,000 × 1,000 grey
/// samples whose data inflates to 400 MB, drawn by a page whose content inflates to
/// 100 MB of spaces.
void make_bomb_pdf(const std::string& path);

/// Writes a one-page PDF drawing one image whose dictionary is `dict` (PDF syntax) and
/// whose data is `data`: stored as it is when `dict` names a /Filter, else deflated.
void make_raw_image_pdf(const std::string& path, const std::string& dict, const std::string& data);

/// An RGB JPEG of 8 × 8 pixels whose frame header says it is `width` × `height`.
std::string jpeg_claiming(int width, int height);

/// Writes a PDF whose page tree holds its one page `levels` nodes down.
void make_deep_pdf(const std::string& path, int levels);

/// Writes a 3-page PDF whose bookmarks run in loops (an item that is its own next, a
/// child whose first child is its parent) and whose name tree is its own kid.
void make_looped_pdf(const std::string& path);

}  // namespace test
