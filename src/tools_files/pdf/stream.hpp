#pragma once
// Reading a PDF stream's data in one piece of memory of the right size: qpdf's own
// buffers grow step by step, and for a photo of tens of megabytes the copying and fresh
// pages of every step cost more than the decoding.

#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <string>
#include <string_view>

namespace tools_files {

/// A picture whose samples take more than this is left as it is stored: a few KB of a
/// file may claim or inflate to gigabytes, and no picture of a real document comes near.
inline constexpr std::size_t MOST_DECODED_BYTES = std::size_t{256} << 20;
/// Other streams are recompressed only up to this size: beyond it they stay as stored.
inline constexpr std::size_t MOST_RECOMPRESSED_BYTES = std::size_t{64} << 20;

/// The data as stored, still encoded.
std::string raw_stream_data(QPDFObjectHandle stream);

/// The data decoded at `level`, its first `most` bytes at the most: decoding stops there,
/// so a small stream that inflates to gigabytes costs no more than what is asked for.
/// `expected` bytes are made room for at once. Throws std::runtime_error when the
/// stream's filters cannot be decoded at that level.
std::string stream_data(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::size_t expected,
                        std::size_t most);

/// The size of the stored data, counted without keeping it.
std::uint64_t raw_stream_size(QPDFObjectHandle stream);

/// True when the stored data is exactly `data`, compared as it is read.
bool raw_stream_equals(QPDFObjectHandle stream, std::string_view data);

}  // namespace tools_files
