#pragma once
// A document's bookmarks, carried into a file made of some of its pages.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <map>
#include <string>
#include <vector>

#include "tools_files/pdf/destinations.hpp"

namespace tools_files {

/// One bookmark: its title as stored, the page it leads to and the rest of its
/// destination (how the page is shown), whether it is open, and its children.
struct Bookmark {
    std::string title;  ///< the stored bytes: PDFDocEncoding, or UTF-16 after its mark
    QPDFObjGen page;  ///< the source's page object; none when it leads to no page
    std::vector<QPDFObjectHandle> view;  ///< the destination after the page, e.g. /XYZ 0 792 0
    bool open = false;
    std::vector<Bookmark> kids;
};

/// The bookmarks of `pdf`, named destinations and GoTo actions resolved to pages through
/// `dests`. Each outline item is read once: a loop ends where it comes back.
std::vector<Bookmark> read_bookmarks(QPDF& pdf, const Destinations& dests);

/// The outline of `out` (for its catalog's /Outlines) with the bookmarks that lead into
/// its pages, or null when none does; `copy_of` maps a source page to its page in `out`.
/// A bookmark whose own page is left out but some of whose children stay keeps its title
/// and leads to its first kept child's page; one with nothing left goes.
QPDFObjectHandle write_bookmarks(QPDF& out, const std::vector<Bookmark>& bookmarks,
                                 const std::map<QPDFObjGen, QPDFObjectHandle>& copy_of);

}  // namespace tools_files
