// The VGA font: found through fontconfig, rasterised so that glyphs sit on their cells, and a
// clear error when it is not installed.
#include "host/render/vga_font.h"
#include "host/render/vga_font_baked.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

int lit_pixels(const VgaFont& font, uint8_t ch) {
    int n = 0;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) n += vga_glyph_pixel(font, ch, x, y);
    return n;
}

// Points fontconfig at a configuration that knows no fonts, for the life of the object.
class NoFonts {
  public:
    NoFonts() {
        if (const char* old = std::getenv("FONTCONFIG_FILE")) saved_ = old;
        const auto conf =
            dir_.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" +
                                         dir_.at("cache").string() + "</cachedir></fontconfig>\n");
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    }
    ~NoFonts() {
        if (saved_)
            setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
        else
            unsetenv("FONTCONFIG_FILE");
    }

  private:
    std::optional<std::string> saved_;
    TempTree dir_;
};

} // namespace

TEST(VgaFont, GlyphsFillTheirCells) {
    VgaFont font;
    std::string error;
    if (!vga_font_load(font, error)) GTEST_SKIP() << error;
    EXPECT_FALSE(font.path.empty());

    EXPECT_EQ(lit_pixels(font, 0x00), 0);
    EXPECT_EQ(lit_pixels(font, ' '), 0);
    EXPECT_GT(lit_pixels(font, 'A'), 20);
    // The full block covers every pixel of the cell; the upper and lower half blocks are
    // bands from the top and bottom edges that together fill it (the VGA's halves are 7 and
    // 9 lines): the glyphs sit on the cell by the font's baseline, neither shifted nor cut.
    EXPECT_EQ(lit_pixels(font, 0xDB), kGlyphWidth * kGlyphHeight);
    EXPECT_TRUE(vga_glyph_pixel(font, 0xDF, 0, 0));
    EXPECT_TRUE(vga_glyph_pixel(font, 0xDC, 0, kGlyphHeight - 1));
    for (int y = 0; y < kGlyphHeight; ++y) {
        for (int x = 0; x < kGlyphWidth; ++x) {
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << y);
            EXPECT_NE(vga_glyph_pixel(font, 0xDF, x, y), vga_glyph_pixel(font, 0xDC, x, y));
            EXPECT_EQ(vga_glyph_pixel(font, 0xDF, x, y), vga_glyph_pixel(font, 0xDF, 0, y));
            if (y > 0 && vga_glyph_pixel(font, 0xDF, x, y)) {
                EXPECT_TRUE(vga_glyph_pixel(font, 0xDF, x, y - 1));
            }
        }
    }
    // A vertical line runs through the cell from top to bottom; a horizontal one from edge to edge.
    for (int y = 0; y < kGlyphHeight; ++y) EXPECT_TRUE(vga_glyph_pixel(font, 0xB3, 3, y)) << y;
    int row_of_dash = -1;
    for (int y = 0; y < kGlyphHeight; ++y)
        if (vga_glyph_pixel(font, 0xC4, 0, y)) row_of_dash = y;
    ASSERT_GE(row_of_dash, 0);
    for (int x = 0; x < kGlyphWidth; ++x) EXPECT_TRUE(vga_glyph_pixel(font, 0xC4, x, row_of_dash));
}

TEST(VgaFont, MissingFontNamesThePackage) {
    NoFonts no_fonts;
    VgaFont font;
    std::string error;
    EXPECT_FALSE(vga_font_load(font, error));
    EXPECT_NE(error.find("Px IBM VGA9"), std::string::npos) << error;
    EXPECT_NE(error.find("fonts-pc"), std::string::npos) << error;
    EXPECT_EQ(lit_pixels(font, 0xDB), 0);
}

// The glyphs checked in are the installed font's glyphs as rasterised now: a change of fonts-pc
// or of the rasterisation shows here, and is taken in with the bake-vga-font target.
TEST(VgaFont, BakedGlyphsAreTheInstalledFontsGlyphs) {
    VgaFont installed;
    std::string error;
    if (!vga_font_load(installed, error)) GTEST_SKIP() << error;
    VgaFont baked;
    vga_font_baked(baked);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(baked.glyphs[c], installed.glyphs[c]) << "character " << c;
}
