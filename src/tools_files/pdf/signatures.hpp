#pragma once
// Digital signatures: a rewritten file can no longer match what was signed, so its copy
// keeps the signature fields' look but no signature that would fail to verify.

#include <string>

#include <qpdf/QPDF.hh>

#include "tools_files/pdf/structure.hpp"

namespace tools_files {

/// True when a signature field of `pdf`'s form holds a signature (a value with the signed
/// byte ranges and their contents).
bool is_signed(QPDF& pdf);

/// is_signed for the PDF at `path`, opened with `password`; reads only the form. Throws
/// PdfError.
bool pdf_signed(const std::string& path, const std::string& password = "");

/// Takes the value out of every signature field, and the form's signature flags and the
/// catalog's references to the values (/Perms), through `set`; the fields and their
/// appearance stay.
void drop_signatures(QPDF& pdf, const SetForOutput& set);

}  // namespace tools_files
