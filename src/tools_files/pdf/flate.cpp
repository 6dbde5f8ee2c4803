/*
 * Recompresses PDF stream data with libdeflate and prepares image rows for it.
 * recompress_flate_streams() walks all objects of a document and swaps in the new data where it is
 * smaller, sharing one compressor across streams. deflated() packs a single string with a
 * compressor of its own, and png_predicted() filters rows beforehand so that they pack better.
 */
#include "tools_files/pdf/flate.hpp"

#include <libdeflate.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "tools_files/pdf/stream.hpp"

namespace tools_files {
namespace {

// libdeflate's level 9 is about 3% smaller than zlib's and no slower; the levels above
// it save two per cent more at five times the time.
constexpr int LEVEL = 9;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// Accepts the filter as a name or as an array of one, in its full or short form. Any decode
// parameters rule the stream out, because a predictor would be lost when the parameters are
// replaced with null.
bool flate_alone(QPDFObjectHandle dict)
{
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isArray() && filter.getArrayNItems() == 1)
        filter = filter.getArrayItem(0);
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    return (filter.isNameAndEquals("/FlateDecode") || filter.isNameAndEquals("/Fl")) &&
           (parms.isNull() || (parms.isArray() && parms.getArrayNItems() == 1 && parms.getArrayItem(0).isNull()));
}

std::unique_ptr<libdeflate_compressor, CompressorDeleter> new_compressor()
{
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(libdeflate_alloc_compressor(LEVEL));
    if (!compressor)
        throw std::bad_alloc();
    return compressor;
}

// Returns whichever of left, up and upper-left is nearest to a + b - c, with ties going in that
// order. For a=10, b=20, c=12 the estimate is 18, the distances are 8, 2 and 6, and b is chosen.
int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::string png_predicted(const std::string& rows, std::size_t row_bytes, std::size_t pixel_bytes)
{
    // Bytes after the last whole row are ignored, and a row size of 0 gives an empty result.
    const std::size_t height = row_bytes ? rows.size() / row_bytes : 0;
    std::string out;
    out.reserve(height * (row_bytes + 1));
    const std::vector<std::uint8_t> zero(row_bytes, 0);
    std::vector<std::uint8_t> candidate(row_bytes), best(row_bytes);
    for (std::size_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(rows.data()) + y * row_bytes;
        // Rows are predicted from the original bytes above, not the filtered ones; the first row
        // has zeros above it.
        const std::uint8_t* up = y ? row - row_bytes : zero.data();
        // None, Sub, Up, Average, Paeth: the one whose differences lie nearest to zero.
        long best_cost = -1;
        char best_type = 0;
        for (char type = 0; type < 5; ++type) {
            long cost = 0;
            for (std::size_t i = 0; i < row_bytes; ++i) {
                const int a = i >= pixel_bytes ? row[i - pixel_bytes] : 0, b = up[i];
                const int c = i >= pixel_bytes ? up[i - pixel_bytes] : 0;
                const int guess = type == 1 ? a : type == 2 ? b : type == 3 ? (a + b) / 2 : type == 4 ? paeth(a, b, c) : 0;
                candidate[i] = static_cast<std::uint8_t>(row[i] - guess);
                // A difference counts by its distance from zero as a signed byte: 3 costs 3, and
                // 253, which stands for -3, costs 3 too.
                cost += candidate[i] < 128 ? candidate[i] : 256 - candidate[i];
            }
            // The strict comparison keeps the lower type on a tie. Swapping saves a copy, as
            // candidate is overwritten in the next round.
            if (best_cost < 0 || cost < best_cost) {
                best_cost = cost;
                best_type = type;
                best.swap(candidate);
            }
        }
        out += best_type;
        out.append(reinterpret_cast<const char*>(best.data()), row_bytes);
    }
    return out;
}

std::string deflated(const std::string& data)
{
    auto compressor = new_compressor();
    std::string packed(libdeflate_zlib_compress_bound(compressor.get(), data.size()), '\0');
    // The buffer starts at the worst-case size and is then cut to the bytes actually produced.
    packed.resize(libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), packed.data(), packed.size()));
    return packed;
}

void recompress_flate_streams(QPDF& pdf, const PdfProgress& progress)
{
    auto compressor = new_compressor();
    std::string packed;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        progress.check();
        if (!object.isStream() || !flate_alone(object.getDict()))
            continue;
        const std::uint64_t stored = raw_stream_size(object);
        std::string data;
        try {
            data = stream_data(object, qpdf_dl_generalized, stored * 4, MOST_RECOMPRESSED_BYTES + 1);
        } catch (const std::runtime_error&) {
            continue;  // damaged data stays as it is, for the writer to keep
        }
        if (data.size() > MOST_RECOMPRESSED_BYTES)
            continue;  // a stream that inflates past all measure stays as it is stored
        packed.resize(libdeflate_zlib_compress_bound(compressor.get(), data.size()));
        const size_t size = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), packed.data(), packed.size());
        // libdeflate returns 0 when the output does not fit. Data of equal size is not worth
        // replacing either.
        if (size == 0 || size >= stored)
            continue;
        packed.resize(size);
        object.replaceStreamData(packed, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    }
}

}  // namespace tools_files
