/*
 * Reads a stream's data through small pipelines that qpdf pushes the bytes into: one keeps them,
 * one counts them, one compares them. The raw functions ask for no decoding, so they see the
 * stored bytes; only stream_data decodes, and it can stop early by throwing out of the pipeline.
 */
#include "tools_files/pdf/stream.hpp"

#include <qpdf/Pipeline.hh>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tools_files {
namespace {

// Thrown through qpdf's decoding to end it once enough has been kept.
struct Enough {};

// Keeps what passes in a string, up to `most` bytes.
class Keep : public Pipeline {
public:
    Keep(std::size_t expected, std::size_t most = std::string::npos) : Pipeline("keep", nullptr), most_(most)
    {
        // The expected size may come from the file itself, so the room made at once never exceeds
        // the cap.
        data.reserve(std::min(expected, most));
    }
    void write(unsigned char const* bytes, size_t length) override
    {
        // Takes only what still fits: with a cap of 10 and 8 bytes kept, a write of 5 adds 2 and
        // then throws. The size never passes the cap, so the subtraction cannot wrap.
        data.append(reinterpret_cast<const char*>(bytes), std::min(length, most_ - data.size()));
        if (data.size() >= most_) {
            full = true;
            throw Enough();
        }
    }
    void finish() override {}
    std::string data;
    bool full = false;  // `most` reached: the rest was never decoded

private:
    std::size_t most_;
};

// Counts what passes.
class Count : public Pipeline {
public:
    Count() : Pipeline("count", nullptr) {}
    void write(unsigned char const*, size_t length) override { bytes += length; }
    void finish() override {}
    std::uint64_t bytes = 0;
};

// Compares what passes with `expected`.
class Compare : public Pipeline {
public:
    explicit Compare(std::string_view expected) : Pipeline("compare", nullptr), expected_(expected) {}
    void write(unsigned char const* bytes, size_t length) override
    {
        // The length test comes first, so memcmp never reads past the end of the expected data.
        // After a mismatch nothing more is compared.
        if (same_ && (length > expected_.size() - seen_ || std::memcmp(bytes, expected_.data() + seen_, length) != 0))
            same_ = false;
        seen_ += same_ ? length : 0;
    }
    void finish() override {}
    // The size check catches a stream that matches but ends early.
    bool same() const { return same_ && seen_ == expected_.size(); }

private:
    std::string_view expected_;
    std::size_t seen_ = 0;
    bool same_ = true;
};

// The stored length the dictionary gives, as a first guess of the room needed.
std::size_t stated_length(QPDFObjectHandle stream)
{
    QPDFObjectHandle length = stream.getDict().getKey("/Length");
    return length.isInteger() && length.getIntValue() > 0 ? static_cast<std::size_t>(length.getIntValue()) : 0;
}

}  // namespace

std::string raw_stream_data(QPDFObjectHandle stream)
{
    Keep keep(stated_length(stream));
    stream.pipeStreamData(&keep, 0, qpdf_dl_none);
    return std::move(keep.data);
}

std::string stream_data(QPDFObjectHandle stream, qpdf_stream_decode_level_e level, std::size_t expected,
                        std::size_t most)
{
    Keep keep(expected, most);
    bool filtered = false;
    bool piped = false;
    try {
        piped = stream.pipeStreamData(&keep, &filtered, 0, level, true);
    } catch (const Enough&) {
    }
    // After an early stop both flags are still false, so a full buffer counts as success by
    // itself.
    if (!keep.full && (!piped || !filtered))
        throw std::runtime_error("stream data cannot be decoded");
    return std::move(keep.data);
}

std::uint64_t raw_stream_size(QPDFObjectHandle stream)
{
    Count count;
    stream.pipeStreamData(&count, 0, qpdf_dl_none);
    return count.bytes;
}

bool raw_stream_equals(QPDFObjectHandle stream, std::string_view data)
{
    Compare compare(data);
    stream.pipeStreamData(&compare, 0, qpdf_dl_none);
    return compare.same();
}

}  // namespace tools_files
