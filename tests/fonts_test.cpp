// The TrueType face for text drawn into pictures: Windows' own fonts, else the system's.

#include "helpers/family/fonts.hpp"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/window/fonts.hpp"
#include "support/files.hpp"

namespace {

// Points WINDIR at an empty folder and adds font files one by one, checking after each which file
// the font helper picks. With nothing there it falls back to the system's face, then Arial is
// taken, and Tahoma goes before Arial. The order of the copies matters, since each check rests on
// what is already in the folder.
TEST(Fonts, TahomaThenArialThenTheSystemFace)
{
    test::TempDir windows;
    std::filesystem::create_directories(windows / "Fonts");
    test::ScopedEnv windir("WINDIR", windows.path().c_str());
    const std::string sample = platform::default_font_file();
    ASSERT_FALSE(sample.empty());

    std::unique_ptr<helpers::Font> f = helpers::font(20);
    EXPECT_EQ(f->file(), platform::default_font_file()) << "neither Tahoma nor Arial";
    std::filesystem::copy_file(sample, windows / "Fonts/arial.ttf");
    EXPECT_EQ(helpers::font(20)->file(), windows / "Fonts/arial.ttf");
    EXPECT_EQ(helpers::font(20, true)->file(), platform::default_font_file()) << "bold wants arialbd";
    std::filesystem::copy_file(sample, windows / "Fonts/Tahoma.ttf");
    EXPECT_EQ(helpers::font(24)->file(), windows / "Fonts/Tahoma.ttf");
    EXPECT_EQ(helpers::font(24)->pixel_size(), 24);
    // The bold file now exists but cannot be read as a font: that throws instead of falling back
    // to another face.
    test::write_file(windows / "Fonts/tahomabd.ttf", "not a font");
    EXPECT_THROW(helpers::font(20, true), std::runtime_error);
    EXPECT_EQ(helpers::FONT_DIR(), windows.path() + "\\Fonts");
}

}  // namespace
