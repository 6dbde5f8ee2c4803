#pragma once
// Flate streams compressed again, tighter than zlib's best level.

#include <qpdf/QPDF.hh>

#include <string>

namespace tools_files {

/// Compresses again every stream of `pdf` stored with Flate alone (no predictor), with
/// libdeflate, and keeps the new data only where it is smaller than what is stored.
void recompress_flate_streams(QPDF& pdf);

/// `data` compressed for a /FlateDecode stream.
std::string deflated(const std::string& data);

}  // namespace tools_files
