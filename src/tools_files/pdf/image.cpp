#include "tools_files/pdf/image.hpp"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "tools_files/pdf/ccitt.hpp"
#include "tools_files/pdf/flate.hpp"
#include "tools_files/pdf/stream.hpp"

namespace tools_files {
namespace {

constexpr std::size_t MOST_PALETTE_BYTES = 256 * 4;  // 256 colours of four components

struct TjDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

// The colour space's name and number of components; an Indexed space also gives its
// base, its highest index and its lookup table.
struct ColourSpace {
    std::string family;  // "Gray", "RGB", "CMYK", "Indexed", or "" for others
    int components = 0;
    std::string base_family;
    int base_components = 0;
    int high = 0;
    std::string lookup;
};

// The base fields stay empty; colour_space() fills them in for an Indexed space.
ColourSpace simple(const char* family, int components)
{
    ColourSpace cs;
    cs.family = family;
    cs.components = components;
    return cs;
}

// Resolves spaces without a palette. Anything not recognised, such as a spot colour or a pattern,
// comes back with an empty family, which callers take as a sign to leave the image alone.
ColourSpace plain_space(QPDFObjectHandle space)
{
    ColourSpace cs;
    if (space.isName()) {
        const std::string name = space.getName();
        if (name == "/DeviceGray" || name == "/CalGray" || name == "/G")
            cs = simple("Gray", 1);
        else if (name == "/DeviceRGB" || name == "/CalRGB" || name == "/RGB")
            cs = simple("RGB", 3);
        else if (name == "/DeviceCMYK" || name == "/CMYK")
            cs = simple("CMYK", 4);
        return cs;
    }
    if (space.isArray() && space.getArrayNItems() >= 1) {
        const std::string family = space.getArrayItem(0).isName() ? space.getArrayItem(0).getName() : "";
        if (family == "/ICCBased" && space.getArrayNItems() >= 2) {
            QPDFObjectHandle stream = space.getArrayItem(1);
            // An ICC profile is not read; its component count alone decides the family. A missing
            // or non-integer /N gives 0, so the space stays unrecognised.
            const int n = stream.isStream() && stream.getDict().getKey("/N").isInteger()
                              ? static_cast<int>(stream.getDict().getKey("/N").getIntValue())
                              : 0;
            if (n == 1)
                cs = simple("Gray", 1);
            else if (n == 3)
                cs = simple("RGB", 3);
            else if (n == 4)
                cs = simple("CMYK", 4);
        } else if (family == "/CalRGB") {
            cs = simple("RGB", 3);
        } else if (family == "/CalGray") {
            cs = simple("Gray", 1);
        }
    }
    return cs;
}

// Handles an Indexed array of four items (name, base, highest index, lookup table) and passes
// everything else to plain_space(). A palette whose base is not recognised makes the whole space
// unrecognised.
ColourSpace colour_space(QPDFObjectHandle space)
{
    if (space.isArray() && space.getArrayNItems() == 4 && space.getArrayItem(0).isName() &&
        (space.getArrayItem(0).getName() == "/Indexed" || space.getArrayItem(0).getName() == "/I")) {
        const ColourSpace base = plain_space(space.getArrayItem(1));
        if (base.family.empty())
            return {};
        ColourSpace cs = simple("Indexed", 1);
        cs.base_family = base.family;
        cs.base_components = base.components;
        cs.high = static_cast<int>(space.getArrayItem(2).getIntValueAsInt());
        QPDFObjectHandle lookup = space.getArrayItem(3);
        // The table may be a stream or a string; any other type gives an empty one, which
        // read_image() pads with zeros.
        cs.lookup = lookup.isStream() ? stream_data(lookup, qpdf_dl_generalized, 768, MOST_PALETTE_BYTES)
                                      : lookup.isString() ? lookup.getStringValue() : "";
        return cs;
    }
    return plain_space(space);
}

// Returns a low and a high value per component, or an empty list when /Decode is absent, has the
// wrong length or holds something that is not a number. Callers that must tell absent from
// malformed have to check the key themselves.
std::vector<double> decode_array(QPDFObjectHandle dict, int components)
{
    std::vector<double> decode;
    QPDFObjectHandle array = dict.getKey("/Decode");
    if (!array.isArray() || array.getArrayNItems() != components * 2)
        return decode;
    for (int i = 0; i < components * 2; ++i) {
        double value = 0;
        if (!array.getArrayItem(i).getValueAsNumber(value))
            return {};
        decode.push_back(value);
    }
    return decode;
}

// Samples of `bits` each, rows padded to whole bytes, read as 8-bit values scaled to 0..255
// (indexes keep their value). A /Decode array maps them first.
std::vector<std::uint8_t> unpack(const std::string& data, int width, int height, int components, int bits,
                                 const std::vector<double>& decode, bool indexes)
{
    // Rows start on a byte boundary: 10 one-bit samples take (10 + 7) / 8 = 2 bytes, with the last
    // 6 bits unused.
    const size_t row_bytes = (static_cast<size_t>(width) * components * bits + 7) / 8;
    // Checked once up front, so the loops below can index every row without a test of their own.
    if (data.size() < row_bytes * static_cast<size_t>(height))
        throw std::runtime_error("image data too short");
    const int top = (1 << bits) - 1;
    std::vector<std::uint8_t> out(static_cast<size_t>(width) * height * components);
    size_t o = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(data.data()) + row_bytes * y;
        for (int i = 0; i < width * components; ++i) {
            unsigned value;
            if (bits == 16) {
                value = (row[i * 2] << 8 | row[i * 2 + 1]);  // big-endian
            } else if (bits == 8) {
                value = row[i];
            } else {
                const size_t bit = static_cast<size_t>(i) * bits;
                // Samples are packed from the high bit down. With 2 bits, sample 5 starts at bit
                // 10: byte 1, shifted right by 8 - 2 - 2 = 4, then masked with 3.
                value = (row[bit / 8] >> (8 - bits - bit % 8)) & top;
            }
            const int max_value = bits == 16 ? 65535 : top;
            // Scaling through 0..1 spreads short samples over the full range: with 2 bits, the
            // value 1 becomes 1/3 and is stored as 85.
            double v = static_cast<double>(value) / max_value;  // 0..1
            if (!decode.empty()) {
                const int c = i % components;
                v = decode[c * 2] + v * (decode[c * 2 + 1] - decode[c * 2]);
                if (indexes) {
                    out[o++] = static_cast<std::uint8_t>(std::clamp(std::lround(v * max_value), 0L, 255L));
                    continue;
                }
            }
            out[o++] = indexes ? static_cast<std::uint8_t>(std::min<unsigned>(value, 255))
                               : static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0), 0L, 255L));
        }
    }
    return out;
}

Picture decode_jpeg(const std::string& jpeg, int max_side, const std::vector<double>& decode)
{
    std::unique_ptr<void, TjDeleter> decoder(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decoder.get(), reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), &width,
                            &height, &subsampling, &colourspace) != 0)
        throw std::runtime_error(tjGetErrorStr2(decoder.get()));
    // Each 8 × 8 block takes a bit of the data at least (Huffman codes of one or more bits):
    // a few bytes claiming a huge picture are broken, and get no room made for it.
    const std::uint64_t blocks =
        (static_cast<std::uint64_t>(width) + 7) / 8 * ((static_cast<std::uint64_t>(height) + 7) / 8);
    if (blocks > static_cast<std::uint64_t>(jpeg.size()) * 8)
        throw std::runtime_error("JPEG data too short for its size");
    // The smallest of 1/8, 1/4, 1/2 that still covers the size the picture is shrunk to.
    int denominator = 1;
    for (int d : {8, 4, 2}) {
        const int longer = std::max((width + d - 1) / d, (height + d - 1) / d);
        if (std::max(width, height) > max_side && longer >= max_side) {
            denominator = d;
            break;
        }
    }
    const int w = (width + denominator - 1) / denominator, h = (height + denominator - 1) / denominator;
    const bool grey = colourspace == TJCS_GRAY;
    const bool cmyk = colourspace == TJCS_CMYK || colourspace == TJCS_YCCK;
    const int format = grey ? TJPF_GRAY : cmyk ? TJPF_CMYK : TJPF_RGB;
    std::vector<std::uint8_t> samples(static_cast<size_t>(w) * h * tjPixelSize[format]);
    if (tjDecompress2(decoder.get(), reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), samples.data(), w,
                      0, h, format, TJFLAG_ACCURATEDCT) != 0)
        throw std::runtime_error(tjGetErrorStr2(decoder.get()));
    // Inverted samples (Adobe's CMYK JPEGs) come with /Decode [1 0 ...] in a PDF, which is
    // what readers follow; the JPEG's own Adobe marker does not decide it.
    if (!decode.empty() && decode[0] > decode[1])
        for (auto& s : samples)
            s = static_cast<std::uint8_t>(255 - s);
    return Picture(cmyk ? "CMYK" : grey ? "L" : "RGB", w, h, std::move(samples));
}

// The bytes of `height` rows of `row_bytes`, or nothing past what a picture may take:
// a few bytes of a file may claim sizes whose product does not even fit in a number.
std::optional<std::size_t> decoded_size(std::size_t row_bytes, int height)
{
    if (row_bytes == 0 || row_bytes > MOST_DECODED_BYTES / static_cast<std::size_t>(height))
        return std::nullopt;
    return row_bytes * static_cast<std::size_t>(height);
}

// The room to make for the decoded data at once: no more than the stored data could
// inflate to under Flate (1032 to 1), which a few bytes claiming a large picture never do.
std::size_t room_for(QPDFObjectHandle image, std::size_t size)
{
    constexpr std::uint64_t MOST_INFLATION = 1032;
    return static_cast<std::size_t>(std::min<std::uint64_t>(size, raw_stream_size(image) * MOST_INFLATION));
}

// True when every predictor's row (its /Columns × /Colors × /BitsPerComponent) fits in the
// `size` bytes the picture decodes to: the decoder makes room for a row before it reads one.
bool predictor_rows_fit(QPDFObjectHandle dict, std::size_t size)
{
    QPDFObjectHandle parms = dict.getKey("/DecodeParms");
    std::vector<QPDFObjectHandle> all = parms.isArray() ? parms.getArrayAsVector() : std::vector{parms};
    const auto number = [](QPDFObjectHandle d, const char* key, long long otherwise) {
        return d.getKey(key).isInteger() ? d.getKey(key).getIntValue() : otherwise;
    };
    for (QPDFObjectHandle d : all) {
        if (!d.isDictionary())
            continue;
        const long long columns = number(d, "/Columns", 1), colors = number(d, "/Colors", 1);
        const long long bits = number(d, "/BitsPerComponent", 8);
        const long long most = static_cast<long long>(size) * 8;
        if (columns < 0 || colors < 0 || bits < 0 || (columns > 0 && colors > most / columns) ||
            (columns * colors > 0 && bits > most / (columns * colors)))
            return false;
    }
    return true;
}

// Gives the filters in the order they are undone, so the last one is the image's own coding. A
// missing /Filter gives an empty list.
std::vector<std::string> filters_of(QPDFObjectHandle dict)
{
    std::vector<std::string> names;
    QPDFObjectHandle filter = dict.getKey("/Filter");
    if (filter.isName())
        names.push_back(filter.getName());
    else if (filter.isArray())
        for (int i = 0; i < filter.getArrayNItems(); ++i)
            if (filter.getArrayItem(i).isName())
                names.push_back(filter.getArrayItem(i).getName());
    return names;
}

// The colour space of the new samples: the image's own ICC or calibrated space (or its
// palette's) when it has as many channels, so its profile still applies; else the device's.
QPDFObjectHandle space_for(QPDFObjectHandle space, const Picture& picture)
{
    const int channels = picture.mode() == "L" ? 1 : 3;
    if (space.isArray() && space.getArrayNItems() == 4 && space.getArrayItem(0).isName() &&
        (space.getArrayItem(0).getName() == "/Indexed" || space.getArrayItem(0).getName() == "/I"))
        space = space.getArrayItem(1);
    // Only array spaces are kept, since those carry a profile or calibration. An RGB ICC space
    // does not fit a picture that has become grey, so that one gets /DeviceGray.
    if (space.isArray() && plain_space(space).components == channels)
        return space;
    return QPDFObjectHandle::newName(channels == 1 ? "/DeviceGray" : "/DeviceRGB");
}

bool is_stencil_mask(QPDFObjectHandle dict)
{
    return dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue();
}

// True for a /Decode of a one-bit image that only says which value is black (or paints).
bool plain_bilevel(const std::vector<double>& decode)
{
    return decode.empty() || (decode[0] == 0 && decode[1] == 1) || (decode[0] == 1 && decode[1] == 0);
}

// A stencil mask as a one-bit picture: black (0) where it paints, white where it does not.
std::optional<Picture> read_stencil_mask(QPDFObjectHandle image)
{
    QPDFObjectHandle dict = image.getDict();
    const int width = static_cast<int>(dict.getKey("/Width").getIntValueAsInt());
    const int height = static_cast<int>(dict.getKey("/Height").getIntValueAsInt());
    const std::vector<double> decode = decode_array(dict, 1);
    if (width <= 0 || height <= 0 || !plain_bilevel(decode) ||
        (dict.hasKey("/Decode") && decode.empty()))
        return std::nullopt;
    for (const std::string& f : filters_of(dict))
        if (f != "/FlateDecode" && f != "/Fl" && f != "/LZWDecode" && f != "/LZW" && f != "/RunLengthDecode" &&
            f != "/RL" && f != "/ASCIIHexDecode" && f != "/AHx" && f != "/ASCII85Decode" && f != "/A85")
            return std::nullopt;
    const std::optional<std::size_t> size = decoded_size((static_cast<std::size_t>(width) + 7) / 8, height);
    if (!size || !predictor_rows_fit(dict, *size))
        return std::nullopt;
    const std::string data = stream_data(image, qpdf_dl_generalized, room_for(image, *size), *size);
    // With /Decode [0 1] a sample of 0 paints, with [1 0] a sample of 1: mapped, 0 paints.
    return Picture("1", width, height, unpack(data, width, height, 1, 1, decode, false));
}

}  // namespace

std::optional<Picture> read_image(QPDFObjectHandle image, int max_side)
{
    QPDFObjectHandle dict = image.getDict();
    if (is_stencil_mask(dict))
        return read_stencil_mask(image);
    if (dict.getKey("/Mask").isArray())  // colour-key transparency would not survive a lossy encoding
        return std::nullopt;
    const std::vector<std::string> filters = filters_of(dict);
    for (const std::string& f : filters)
        if (f == "/JPXDecode" || f == "/CCITTFaxDecode" || f == "/JBIG2Decode" || f == "/CCF")
            return std::nullopt;
    const int width = static_cast<int>(dict.getKey("/Width").getIntValueAsInt());
    const int height = static_cast<int>(dict.getKey("/Height").getIntValueAsInt());
    const ColourSpace cs = colour_space(dict.getKey("/ColorSpace"));
    const bool jpeg = !filters.empty() && (filters.back() == "/DCTDecode" || filters.back() == "/DCT");
    if (jpeg) {
        // Only in a colour space whose samples the decoder gives as they are meant: a spot
        // colour, Lab or a palette would come out as the wrong colours, or as a negative.
        if (filters.size() > 1 || cs.family.empty() || cs.family == "Indexed")
            return std::nullopt;
        Picture picture = decode_jpeg(raw_stream_data(image), max_side, decode_array(dict, cs.components));
        if (picture.channels() != cs.components)
            return std::nullopt;
        return picture;
    }
    if (cs.family.empty() || width <= 0 || height <= 0)
        return std::nullopt;
    const int bits = dict.getKey("/BitsPerComponent").isInteger()
                         ? static_cast<int>(dict.getKey("/BitsPerComponent").getIntValue())
                         : 8;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16)
        return std::nullopt;
    const std::optional<std::size_t> size =
        decoded_size((static_cast<std::size_t>(width) * std::max(cs.components, 1) * bits + 7) / 8, height);
    if (!size || !predictor_rows_fit(dict, *size))
        return std::nullopt;
    const std::string data = stream_data(image, qpdf_dl_generalized, room_for(image, *size), *size);
    const bool indexed = cs.family == "Indexed";
    std::vector<std::uint8_t> samples =
        unpack(data, width, height, cs.components, bits, decode_array(dict, cs.components), indexed);
    if (indexed) {
        // The palette as RGB triples, whatever its base: no more entries than the samples'
        // bits can pick, whatever its highest index claims; those its lookup lacks are black.
        const size_t count = static_cast<size_t>(std::clamp(cs.high, 0, (1 << bits) - 1)) + 1;
        const std::string given = cs.lookup.substr(0, count * cs.base_components);
        std::vector<std::uint8_t> entries(given.begin(), given.end());
        entries.resize(count * cs.base_components, 0);
        Picture base_colours(cs.base_family == "Gray" ? "L" : cs.base_family, static_cast<int>(count), 1, entries);
        const Picture rgb = base_colours.to_rgb();
        return Picture("P", width, height, std::move(samples), rgb.samples());
    }
    // One-bit grey is a mode of its own, unless its /Decode makes shades of grey of it.
    const bool bilevel = bits == 1 && plain_bilevel(decode_array(dict, 1));
    const std::string mode = cs.family == "Gray" ? (bilevel ? "1" : "L") : cs.family;
    return Picture(mode, width, height, std::move(samples));
}

// Stores a JPEG made from `picture`, which has to be grey or RGB: space_for() takes any mode but
// "L" as three channels.
void replace_image(QPDFObjectHandle image, const Picture& picture, const std::string& jpeg)
{
    QPDFObjectHandle dict = image.getDict();
    // Worked out from the original /ColorSpace, before that entry is overwritten below.
    const QPDFObjectHandle space = space_for(dict.getKey("/ColorSpace"), picture);
    image.replaceStreamData(jpeg, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width()));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height()));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    dict.replaceKey("/ColorSpace", space);
    dict.removeKey("/DecodeParms");
    // read_image() has already applied /Decode to the samples; left in place, readers would apply
    // it a second time.
    dict.removeKey("/Decode");
    dict.removeKey("/SMaskInData");
}

// Packs the indexes at the narrowest width and at 8 bits, each with and without PNG prediction,
// and keeps the smallest. Narrow indexes are fewer bytes to begin with, but whole bytes can
// compress better, so the winner is found by trying.
PaletteImage encode_palette(const Picture& picture)
{
    PaletteImage smallest;
    for (int bits : {picture.index_bits(), 8}) {
        const std::string packed = picture.packed_indexes(bits);
        const std::size_t row_bytes = (static_cast<std::size_t>(picture.width()) * bits + 7) / 8;
        for (bool predicted : {false, true}) {
            // A pixel counts as 1 byte even at narrower widths, because PNG filters work on whole
            // bytes and round smaller pixels up to one.
            std::string flate = deflated(predicted ? png_predicted(packed, row_bytes, 1) : packed);
            // Empty data means no candidate has been kept yet, since a zlib stream has a header
            // even for empty input. On a tie the earlier one stays.
            if (smallest.data.empty() || flate.size() < smallest.data.size())
                smallest = {std::move(flate), bits, predicted};
        }
        // When the narrowest width is already 8, the second round would repeat the same work.
        if (bits == 8)
            break;
    }
    return smallest;
}

// /ColorSpace is not touched here, so the indexes must fit the palette that entry names.
void replace_palette_image(QPDFObjectHandle image, const Picture& picture, const PaletteImage& coded)
{
    QPDFObjectHandle dict = image.getDict();
    QPDFObjectHandle parms = QPDFObjectHandle::newNull();
    // Predictor 15 means each row names its own PNG filter, which matches the type byte
    // png_predicted() puts before every row. Columns and bits let a reader work out the row
    // length; with wrong values it would lose its place after the first row.
    if (coded.predicted)
        parms = QPDFObjectHandle::newDictionary({{"/Predictor", QPDFObjectHandle::newInteger(15)},
                                                 {"/Colors", QPDFObjectHandle::newInteger(1)},
                                                 {"/BitsPerComponent", QPDFObjectHandle::newInteger(coded.bits)},
                                                 {"/Columns", QPDFObjectHandle::newInteger(picture.width())}});
    image.replaceStreamData(coded.data, QPDFObjectHandle::newName("/FlateDecode"), parms);
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width()));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height()));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(coded.bits));
    dict.removeKey("/Decode");
}

// Tries CCITT Group 4 and Flate on the same packed bits and keeps the shorter, with a tie going to
// Group 4. The flag has to travel with the data, as it decides the filter and parameters written
// later.
BilevelImage encode_bilevel(const Picture& picture)
{
    const std::string bits = picture.bits();
    std::string group4 = ccitt_group4(bits, picture.width(), picture.height());
    std::string flate = deflated(bits);
    if (group4.size() <= flate.size())
        return {std::move(group4), true};
    return {std::move(flate), false};
}

void replace_bilevel_image(QPDFObjectHandle image, const Picture& picture, const BilevelImage& coded)
{
    QPDFObjectHandle dict = image.getDict();
    QPDFObjectHandle parms = QPDFObjectHandle::newNull();
    // A negative /K selects Group 4. /Columns has to be given, since its default of 1728 would
    // break the rows of any other width. Flate data goes without parameters.
    if (coded.group4)
        parms = QPDFObjectHandle::newDictionary({{"/K", QPDFObjectHandle::newInteger(-1)},
                                                 {"/Columns", QPDFObjectHandle::newInteger(picture.width())},
                                                 {"/Rows", QPDFObjectHandle::newInteger(picture.height())}});
    image.replaceStreamData(coded.data, QPDFObjectHandle::newName(coded.group4 ? "/CCITTFaxDecode" : "/FlateDecode"),
                            parms);
    // The size comes from the picture, which need not have the dimensions of the image it
    // replaces.
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture.width()));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture.height()));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
    // The picture's black is where a stencil mask paints: its default /Decode says so.
    if (!is_stencil_mask(dict))
        dict.replaceKey("/ColorSpace", space_for(dict.getKey("/ColorSpace"), Picture("L", 1, 1, {0})));
    dict.removeKey("/Decode");
}

}  // namespace tools_files
