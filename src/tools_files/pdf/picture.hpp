#pragma once
// A decoded picture: 8-bit samples in one of a few modes, as the compression needs them.

#include <cstdint>
#include <string>
#include <vector>

namespace tools_files {

class Picture {
public:
    /// "RGB" (three channels), "L" (grey), "CMYK" (four channels), "P" (palette indexes)
    /// or "1" (black and white, as grey samples of 0 and 255).
    Picture(std::string mode, int width, int height, std::vector<std::uint8_t> samples,
            std::vector<std::uint8_t> palette = {});

    const std::string& mode() const { return mode_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& samples() const { return samples_; }

    /// The same picture in "RGB".
    Picture to_rgb() const;
    /// Shrinks to fit within `max_w` × `max_h`, keeping the aspect ratio, never enlarging;
    /// true when it shrank.
    bool shrink_to_fit(int max_w, int max_h);
    /// Shrinks a "P" picture like shrink_to_fit, keeping it in its palette: each new pixel
    /// takes the index found at its centre. True when it shrank.
    bool shrink_in_palette(int max_w, int max_h);
    /// The fewest bits a pixel (1, 2, 4 or 8) that hold every entry of a "P" picture's palette.
    int index_bits() const;
    /// The palette indexes of a "P" picture at `bits` a pixel, rows padded to whole bytes.
    std::string packed_indexes(int bits) const;
    /// The picture as a progressive JPEG at `quality` (1 to 100); "RGB" and "L" only.
    std::string jpeg(int quality) const;
    /// The picture as one bit a pixel, rows padded to whole bytes, 1 for light (a sample
    /// of 128 or more): what a one-bit grey image of a PDF holds. "1" and "L" only.
    std::string bits() const;

    /// Samples per pixel: 3 for "RGB", 4 for "CMYK", else 1.
    int channels() const;

private:
    std::string mode_;
    int width_, height_;
    std::vector<std::uint8_t> samples_;
    std::vector<std::uint8_t> palette_;  // RGB triples, for "P"
};

}  // namespace tools_files
