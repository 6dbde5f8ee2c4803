#pragma once
// Opening a PDF for the tools.

#include <qpdf/QPDF.hh>

#include <memory>
#include <string>

namespace tools_files {

/// An open PDF. qpdf seeks before every object it reads, a system call each time, so a
/// file of ordinary size is read into memory at once and parsed from there.
struct OpenPdf {
    std::string bytes;  ///< the whole file, or empty when it is read from disk
    QPDF pdf;           ///< declared after `bytes`, so it goes first
};

/// Opens the PDF at `path` with `password` (qpdf tries the empty one when it is empty),
/// warnings kept quiet, its page tree made shallow when it is deep and rebuilt from its
/// pages when it gives none. Throws what qpdf throws for a file that is missing,
/// unreadable, no PDF or locked by another password, and PdfError for one without a page.
std::unique_ptr<OpenPdf> open_pdf(const std::string& path, const std::string& password = "");

}  // namespace tools_files
