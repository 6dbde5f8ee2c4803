#pragma once
// Making a PDF smaller: images re-encoded and shrunk, identical objects merged, streams
// compressed, unused objects left out.

#include <cstdint>
#include <string>

#include <qpdf/QPDF.hh>

#include "tools_files/pdf/progress.hpp"

namespace tools_files {

struct SqueezeResult {
    std::string output;
    std::uintmax_t source_bytes = 0;
    std::uintmax_t output_bytes = 0;
};

/// "{base} - مضغوط.pdf" beside `source`.
std::string squeezed_name(const std::string& source);

/// Merges objects with the same dictionary and the same data into one, references
/// following, until nothing changes; gives how many objects were merged away. Throws
/// Stopped between groups of alike objects once `progress` says stop.
int merge_identical_objects(QPDF& pdf, const PdfProgress& progress);

/// Writes the smaller copy of `src` (images at `quality`, no longer side above `max_side`)
/// and gives both sizes. A source locked by a user password is opened with `password`, and
/// the copy keeps its protection. Throws with a message for the user (PasswordNeeded when
/// the password does not open it; Stopped when `progress` says stop, leaving no copy).
/// `progress`, when given, hears the pages done and how much of the copy is written.
SqueezeResult squeeze(const std::string& src, int quality, int max_side, const std::string& password = "",
                      PdfProgress* progress = nullptr);

}  // namespace tools_files
