#pragma once
// TrueType fonts for drawing text into pictures.

#include <memory>
#include <string>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace helpers {

/// The Windows fonts folder: %WINDIR%\Fonts, else C:\Windows\Fonts.
std::string FONT_DIR();

/// A loaded TrueType face at a pixel size; closes itself.
class Font {
public:
    Font(const std::string& file, int pixel_size);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& file() const { return file_; }
    int pixel_size() const { return size_; }
    FT_FaceRec_* face() const { return face_; }

private:
    std::string file_;
    int size_;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

/// Tahoma then Arial (their bold files when `bold`) at `size` pixels; with neither, the
/// system's sans-serif face for Arabic. A candidate that cannot be loaded throws.
std::unique_ptr<Font> font(int size, bool bold = false);

}  // namespace helpers
