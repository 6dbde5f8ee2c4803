#pragma once
// One-bit pictures in CCITT Group 4, the fax coding that PDF readers decode with
// /CCITTFaxDecode: for scanned text often a third or less of the same bits in Flate.

#include <string>

namespace tools_files {

/// `bits` (rows padded to whole bytes, a set bit for white, as a one-bit grey image of a
/// PDF holds them) in Group 4, as /CCITTFaxDecode reads it with /K -1, /Columns `width`,
/// /Rows `height` and /BlackIs1 false. Throws std::runtime_error when libtiff fails or
/// its part cannot be loaded.
std::string ccitt_group4(const std::string& bits, int width, int height);

}  // namespace tools_files
