#include "tools_files/pdf/flate.hpp"

#include <libdeflate.h>

#include <memory>
#include <new>

#include "tools_files/pdf/stream.hpp"

namespace tools_files {
namespace {

// libdeflate's level 9 is about 3% smaller than zlib's and no slower; the levels above
// it save two per cent more at five times the time.
constexpr int LEVEL = 9;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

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

}  // namespace

std::string deflated(const std::string& data)
{
    auto compressor = new_compressor();
    std::string packed(libdeflate_zlib_compress_bound(compressor.get(), data.size()), '\0');
    packed.resize(libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), packed.data(), packed.size()));
    return packed;
}

void recompress_flate_streams(QPDF& pdf)
{
    auto compressor = new_compressor();
    std::string packed;
    for (QPDFObjectHandle object : pdf.getAllObjects()) {
        if (!object.isStream() || !flate_alone(object.getDict()))
            continue;
        const std::uint64_t stored = raw_stream_size(object);
        std::string data;
        try {
            data = stream_data(object, qpdf_dl_generalized, stored * 4);
        } catch (const std::runtime_error&) {
            continue;  // damaged data stays as it is, for the writer to keep
        }
        packed.resize(libdeflate_zlib_compress_bound(compressor.get(), data.size()));
        const size_t size = libdeflate_zlib_compress(compressor.get(), data.data(), data.size(), packed.data(), packed.size());
        if (size == 0 || size >= stored)
            continue;
        packed.resize(size);
        object.replaceStreamData(packed, QPDFObjectHandle::newName("/FlateDecode"), QPDFObjectHandle::newNull());
    }
}

}  // namespace tools_files
