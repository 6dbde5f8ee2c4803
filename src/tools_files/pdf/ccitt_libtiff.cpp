/*
 * Codes a one-bit picture in Group 4 by having libtiff write a TIFF into a string and then taking
 * the raw strip out of it. The callbacks stand in for a file: libtiff hands each the MemoryFile as
 * its handle, and reads, writes and seeks share its one position. The bits are checked and
 * inverted first; the writing handle is closed before the same bytes are opened for reading.
 */
#include "tools_files/pdf/ccitt_part.hpp"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace tools_files {
namespace {

// libtiff codes only inside a TIFF file: one is written to memory, its one strip read back.
struct MemoryFile {
    std::string data;
    toff_t at = 0;
};

MemoryFile& file_of(thandle_t handle)
{
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t read_memory(thandle_t handle, void* buffer, tmsize_t size)
{
    MemoryFile& file = file_of(handle);
    // At or past the end nothing is left, and testing that first keeps the unsigned subtraction
    // from wrapping. With 10 bytes held, a read of 8 at position 6 gives 4.
    const toff_t count = file.at >= file.data.size()
                             ? 0
                             : std::min<toff_t>(static_cast<toff_t>(size), file.data.size() - file.at);
    std::memcpy(buffer, file.data.data() + file.at, count);
    file.at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t write_memory(thandle_t handle, void* buffer, tmsize_t size)
{
    MemoryFile& file = file_of(handle);
    // Grows only when the write passes the end, so going back to patch earlier bytes never cuts
    // the file; a gap left by a seek is filled with zeros.
    if (file.data.size() < file.at + static_cast<toff_t>(size))
        file.data.resize(file.at + static_cast<toff_t>(size));
    std::memcpy(file.data.data() + file.at, buffer, static_cast<size_t>(size));
    file.at += static_cast<toff_t>(size);
    return size;
}

toff_t seek_memory(thandle_t handle, toff_t offset, int whence)
{
    MemoryFile& file = file_of(handle);
    if (whence == SEEK_CUR)
        offset += file.at;
    else if (whence == SEEK_END)
        offset += file.data.size();
    return file.at = offset;
}

// Nothing is released here: the bytes belong to the caller and are read again after the writing
// handle closes.
int close_memory(thandle_t)
{
    return 0;
}

toff_t memory_size(thandle_t handle)
{
    return file_of(handle).data.size();
}

// Zero tells libtiff that the file cannot be mapped, so it uses read_memory instead.
int map_nothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmap_nothing(thandle_t, void*, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

Tiff open_memory(MemoryFile& file, const char* mode)
{
    file.at = 0;
    Tiff tiff(TIFFClientOpen("memory", mode, &file, read_memory, write_memory, seek_memory, close_memory,
                             memory_size, map_nothing, unmap_nothing));
    if (!tiff)
        throw std::runtime_error("libtiff cannot open a file in memory");
    return tiff;
}

}  // namespace

std::string group4_by_libtiff(const std::string& bits, int width, int height)
{
    // Rows end on whole bytes: a width of 10 takes (10 + 7) / 8 = 2.
    const size_t row_bytes = (static_cast<size_t>(width) + 7) / 8;
    if (width <= 0 || height <= 0 || bits.size() < row_bytes * static_cast<size_t>(height))
        throw std::invalid_argument("bits do not fill the picture");
    // The fax codes take a set bit for black, whatever the file's photometric tag says.
    std::string black(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(row_bytes * height));
    for (char& byte : black)
        byte = static_cast<char>(~byte);
    MemoryFile file;
    {
        Tiff tiff = open_memory(file, "w");
        TIFFSetField(tiff.get(), TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
        TIFFSetField(tiff.get(), TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
        TIFFSetField(tiff.get(), TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff.get(), TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        TIFFSetField(tiff.get(), TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        // All rows go in one strip, so strip 0 read back raw is the whole picture.
        TIFFSetField(tiff.get(), TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(height));
        if (TIFFWriteEncodedStrip(tiff.get(), 0, black.data(), static_cast<tmsize_t>(black.size())) < 0 ||
            !TIFFWriteDirectory(tiff.get()))
            throw std::runtime_error("libtiff cannot write Group 4");
    }
    Tiff tiff = open_memory(file, "r");
    const tmsize_t size = TIFFRawStripSize(tiff.get(), 0);
    std::string coded(static_cast<size_t>(std::max<tmsize_t>(size, 0)), '\0');
    if (size <= 0 || TIFFReadRawStrip(tiff.get(), 0, coded.data(), size) != size)
        throw std::runtime_error("libtiff cannot read back Group 4");
    return coded;
}

}  // namespace tools_files
