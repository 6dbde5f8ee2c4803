#pragma once
// Flate streams compressed again, tighter than zlib's best level.

#include <qpdf/QPDF.hh>

#include <string>

#include "tools_files/pdf/progress.hpp"

namespace tools_files {

/// Compresses again every stream of `pdf` stored with Flate alone (no predictor), with
/// libdeflate, and keeps the new data only where it is smaller than what is stored.
/// Throws Stopped between streams once `progress` says stop.
void recompress_flate_streams(QPDF& pdf, const PdfProgress& progress);

/// `data` compressed for a /FlateDecode stream.
std::string deflated(const std::string& data);

/// The rows of `rows` (`row_bytes` each, `pixel_bytes` a pixel, at least 1) each with the
/// PNG filter that leaves the smallest differences before it, as a /FlateDecode stream
/// with /Predictor 15 holds them once inflated.
std::string png_predicted(const std::string& rows, std::size_t row_bytes, std::size_t pixel_bytes);

}  // namespace tools_files
