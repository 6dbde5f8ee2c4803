#pragma once
// The images of PDF pages as pictures, and pictures back into PDF images.

#include <optional>

#include <qpdf/QPDFObjectHandle.hh>

#include "tools_files/pdf/picture.hpp"

namespace tools_files {

/// The image stream as a picture, or nothing for images that stay as they are: images
/// with a colour-key mask, filters qpdf cannot decode (JPEG 2000, CCITT, JBIG2), colour
/// spaces other than grey, RGB, CMYK (device, calibrated or ICC) and palettes of them, and
/// JPEGs in a palette or with another channel count than their space. One-bit grey images
/// and stencil masks come as "1" pictures, black where they are black or paint. A JPEG is
/// decoded at 1/2, 1/4 or 1/8 of its size when the result still covers `max_side` on its
/// longer side. Throws for data that does not make a picture.
std::optional<Picture> read_image(QPDFObjectHandle image, int max_side);

/// Replaces the image's data by `jpeg`, a JPEG of `picture`: DCTDecode, 8 bits, the
/// image's ICC or calibrated space when it has the picture's channels, else DeviceRGB or
/// DeviceGray; /Decode, /DecodeParms and /SMaskInData go, a soft mask stays.
void replace_image(QPDFObjectHandle image, const Picture& picture, const std::string& jpeg);

/// A "P" picture's indexes in Flate, the smallest of: packed at the fewest bits that
/// hold its palette or at eight (Flate finds its repeats in bytes), each with or without
/// PNG predictors.
struct PaletteImage {
    std::string data;
    int bits = 8;
    bool predicted = false;
};
PaletteImage encode_palette(const Picture& picture);

/// Replaces the image's data by `coded`, the indexes of the "P" `picture`; its palette
/// stays, /Decode goes, /DecodeParms are the predictor's or none.
void replace_palette_image(QPDFObjectHandle image, const Picture& picture, const PaletteImage& coded);

/// A one-bit picture's bits() in the smaller of CCITT Group 4 and Flate.
struct BilevelImage {
    std::string data;
    bool group4 = false;
};
BilevelImage encode_bilevel(const Picture& picture);

/// Replaces the image's data by `coded`, the bits of the one-bit `picture`: a stencil mask
/// stays one, painting where the picture is black; any other image becomes one bit a pixel
/// in its grey space. /Decode goes, /DecodeParms are Group 4's or none.
void replace_bilevel_image(QPDFObjectHandle image, const Picture& picture, const BilevelImage& coded);

}  // namespace tools_files
