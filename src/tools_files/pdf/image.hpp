#pragma once
// The images of PDF pages as pictures, and pictures back into PDF images.

#include <optional>

#include <qpdf/QPDFObjectHandle.hh>

#include "tools_files/pdf/picture.hpp"

namespace tools_files {

/// The image stream as a picture, or nothing for images that stay as they are: stencil
/// masks, images with a colour-key mask, and filters qpdf cannot decode (JPEG 2000, CCITT,
/// JBIG2). A JPEG is decoded at 1/2, 1/4 or 1/8 of its size when the result still covers
/// `max_side` on its longer side. Throws for data that does not make a picture.
std::optional<Picture> read_image(QPDFObjectHandle image, int max_side);

/// Replaces the image's data by `jpeg`, a JPEG of `picture`: DCTDecode, 8 bits, DeviceRGB
/// or DeviceGray; /Decode, /DecodeParms and /SMaskInData go, a soft mask stays.
void replace_image(QPDFObjectHandle image, const Picture& picture, const std::string& jpeg);

}  // namespace tools_files
