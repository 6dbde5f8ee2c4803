/*
 * Converts, shrinks and encodes pictures held as one byte per sample, rows from top to bottom
 * without padding. The constructor checks that the samples cover the stated size, and the pixel
 * loops index by that size without checking again. The two shrinking methods change the picture in
 * place, while to_rgb(), packed_indexes(), jpeg() and bits() leave it alone and return new data.
 * The methods branch on the mode text, and those that suit only some modes throw for the others.
 */
#include "tools_files/pdf/picture.hpp"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace tools_files {
namespace {

// A unique_ptr to void cannot delete its handle by itself; this also releases the encoder when
// jpeg() throws.
struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

}  // namespace

Picture::Picture(std::string mode, int width, int height, std::vector<std::uint8_t> samples,
                 std::vector<std::uint8_t> palette)
    : mode_(std::move(mode)), width_(width), height_(height), samples_(std::move(samples)), palette_(std::move(palette))
{
    // The signs are tested first, as a negative size cast to size_t would turn huge. Casting
    // before multiplying matters too: 50000 by 50000 pixels is more than an int holds. Surplus
    // samples are accepted.
    if (width_ <= 0 || height_ <= 0 ||
        samples_.size() < static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(channels()))
        throw std::invalid_argument("picture samples do not fill the picture");
}

int Picture::channels() const
{
    if (mode_ == "RGB")
        return 3;
    if (mode_ == "CMYK")
        return 4;
    // "1" also takes a whole byte per pixel here; only bits() packs it.
    return 1;
}

Picture Picture::to_rgb() const
{
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
        std::uint8_t* out = &rgb[i * 3];
        if (mode_ == "RGB") {
            std::copy_n(&samples_[i * 3], 3, out);
        } else if (mode_ == "CMYK") {
            // Ink is taken away from white, then darkened by black: c = 100 and k = 55 give 155 *
            // 200 / 255 = 121. The product is at most 65025, so int is wide enough.
            const int c = samples_[i * 4], m = samples_[i * 4 + 1], y = samples_[i * 4 + 2], k = samples_[i * 4 + 3];
            out[0] = static_cast<std::uint8_t>((255 - c) * (255 - k) / 255);
            out[1] = static_cast<std::uint8_t>((255 - m) * (255 - k) / 255);
            out[2] = static_cast<std::uint8_t>((255 - y) * (255 - k) / 255);
        } else if (mode_ == "P") {
            // An index past the palette takes its last colour: with four entries, index 9 reads
            // entry 3.
            const size_t index = std::min<size_t>(samples_[i], palette_.size() / 3 - 1);
            std::copy_n(&palette_[index * 3], 3, out);
        } else {
            out[0] = out[1] = out[2] = samples_[i];
        }
    }
    return Picture("RGB", width_, height_, std::move(rgb));
}

bool Picture::shrink_to_fit(int max_w, int max_h)
{
    if (width_ <= max_w && height_ <= max_h)
        return false;
    if (mode_ == "P")  // palette indexes cannot be blended: resample the colours
        *this = to_rgb();
    // The tighter side decides for both: 3000 by 2000 into 1600 by 1600 gives the smaller of 0.533
    // and 0.8, hence 1600 by 1067.
    const double scale = std::min(static_cast<double>(max_w) / width_, static_cast<double>(max_h) / height_);
    // A very thin picture would otherwise round to nothing: 5000 by 1 into 1600 by 1600 gives a
    // height of 0.32, raised to 1.
    const int w = std::max(1, static_cast<int>(std::lround(width_ * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height_ * scale)));
    // Must be read after the palette conversion, which raises the count from 1 to 3.
    const int n = channels();
    std::vector<std::uint8_t> resized(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(n));
    // A proper filter rather than dropping pixels. For pictures the cubic B-spline: it
    // leaves out the finest detail, which the JPEG would spend a sixth of its bytes on and
    // nobody sees at the page's size. Black and white keeps Mitchell's crisper edges, or
    // thin strokes would fade below the threshold that makes them black again.
    const stbir_filter filter = mode_ == "1" ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    // The zero strides mean rows without padding. The linear colour space blends sample values as
    // they stand, with no gamma conversion.
    if (!stbir_resize_uint8_generic(samples_.data(), width_, height_, 0, resized.data(), w, h, 0, n,
                                    STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, filter, STBIR_COLORSPACE_LINEAR,
                                    nullptr))
        throw std::runtime_error("resize failed");
    // Samples and size have to change together, since pixels are found by width_.
    samples_ = std::move(resized);
    width_ = w;
    height_ = h;
    return true;
}

bool Picture::shrink_in_palette(int max_w, int max_h)
{
    if (mode_ != "P")
        throw std::invalid_argument("palette pictures only");
    if (width_ <= max_w && height_ <= max_h)
        return false;
    const double scale = std::min(static_cast<double>(max_w) / width_, static_cast<double>(max_h) / height_);
    const int w = std::max(1, static_cast<int>(std::lround(width_ * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height_ * scale)));
    // Each new pixel takes the index at its centre: blended colours mapped back to the
    // palette would speckle every edge, and Flate would find no runs in them.
    std::vector<std::uint8_t> indexes(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        // The half picks the centre of the new pixel: from 10 rows to 4, row 0 reads 1.25, so row
        // 1, and row 3 reads 8.75, so row 8. The minimum keeps the result inside the last row.
        const size_t from_y = std::min<size_t>(static_cast<size_t>((y + 0.5) * height_ / h), height_ - 1);
        for (int x = 0; x < w; ++x) {
            const size_t from_x = std::min<size_t>(static_cast<size_t>((x + 0.5) * width_ / w), width_ - 1);
            indexes[static_cast<size_t>(y) * w + x] = samples_[from_y * width_ + from_x];
        }
    }
    // The palette is left whole, so index_bits() gives the same answer after shrinking.
    samples_ = std::move(indexes);
    width_ = w;
    height_ = h;
    return true;
}

int Picture::index_bits() const
{
    const size_t entries = palette_.size() / 3;
    // Sizes between are rounded up: 5 colours take 4 bits, and 17 take 8.
    return entries <= 2 ? 1 : entries <= 4 ? 2 : entries <= 16 ? 4 : 8;
}

std::string Picture::packed_indexes(int bits) const
{
    if (mode_ != "P")
        throw std::invalid_argument("palette pictures only");
    // Rounds up to whole bytes: 5 pixels at 2 bits are 10 bits, so 2 bytes.
    const size_t row_bytes = (static_cast<size_t>(width_) * static_cast<size_t>(bits) + 7) / 8;
    std::string packed(row_bytes * static_cast<size_t>(height_), '\0');
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Caps an index too big for its field, which would otherwise spill into the
            // neighbouring pixel: at 2 bits, 7 becomes 3.
            const unsigned index = std::min<unsigned>(samples_[static_cast<size_t>(y) * width_ + x], (1u << bits) - 1);
            const size_t bit = static_cast<size_t>(x) * bits;
            char& byte = packed[y * row_bytes + bit / 8];
            // The first pixel goes into the highest bits: at 2 bits, pixel 1 is shifted by 8 - 2 -
            // 2 = 4. This relies on `bits` being 1, 2, 4 or 8, so that no pixel crosses a byte,
            // and on the bytes starting at zero.
            byte = static_cast<char>(byte | index << (8 - bits - bit % 8));
        }
    return packed;
}

std::string Picture::jpeg(int quality) const
{
    if (mode_ != "RGB" && mode_ != "L")
        throw std::invalid_argument("JPEG from RGB or L only");
    std::unique_ptr<void, TjDeleter> encoder(tjInitCompress());
    // Progressive, which always brings Huffman tables made for this picture: some per cent
    // smaller than a baseline JPEG at the same quality.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool grey = mode_ == "L";
    // The null buffer makes TurboJPEG allocate one, which must go back through tjFree on both
    // paths. Colour is stored at half the resolution in both directions (4:2:0); grey has none to
    // reduce.
    if (tjCompress2(encoder.get(), samples_.data(), width_, 0, height_, grey ? TJPF_GRAY : TJPF_RGB, &buffer, &size,
                    grey ? TJSAMP_GRAY : TJSAMP_420, quality,
                    TJFLAG_ACCURATEDCT | TJFLAG_PROGRESSIVE) != 0) {
        tjFree(buffer);
        // The message is copied into the exception before the encoder that holds it is destroyed.
        throw std::runtime_error(tjGetErrorStr2(encoder.get()));
    }
    std::string data(reinterpret_cast<char*>(buffer), size);
    tjFree(buffer);
    return data;
}

std::string Picture::bits() const
{
    if (mode_ != "1" && mode_ != "L")
        throw std::invalid_argument("bits from 1 or L only");
    const size_t row_bytes = (static_cast<size_t>(width_) + 7) / 8;
    std::string packed(row_bytes * static_cast<size_t>(height_), '\0');
    // A shrunk "1" picture holds greys between 0 and 255, so the threshold decides again. The
    // leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte. Padding bits
    // stay 0.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (samples_[static_cast<size_t>(y) * width_ + x] >= 128)
                packed[y * row_bytes + x / 8] = static_cast<char>(packed[y * row_bytes + x / 8] | (0x80 >> (x % 8)));
    return packed;
}

}  // namespace tools_files
