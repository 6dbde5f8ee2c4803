#include "helpers/family/fonts.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

#include "platform/window/fonts.hpp"

namespace helpers {

std::string FONT_DIR()
{
    return platform::windows_font_folder();
}

Font::Font(const std::string& file, int pixel_size) : file_(file), size_(pixel_size)
{
    if (FT_Init_FreeType(&library_) != 0)
        throw std::runtime_error("FreeType could not start");
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) {
        // A constructor that throws never reaches its destructor, so the library is released here
        // by hand.
        FT_Done_FreeType(library_);
        throw std::runtime_error("not a font: " + file);
    }
    // Width 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixel_size));
}

Font::~Font()
{
    // The face belongs to the library, so it goes first.
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

std::unique_ptr<Font> font(int size, bool bold)
{
    const char* const candidates[] = {bold ? "tahomabd.ttf" : "tahoma.ttf", bold ? "arialbd.ttf" : "arial.ttf"};
    for (const char* name : candidates) {
        const std::string file = platform::find_font_file(name);
        if (!file.empty())
            return std::make_unique<Font>(file, size);
    }
    return std::make_unique<Font>(platform::default_font_file(), size);
}

}  // namespace helpers
