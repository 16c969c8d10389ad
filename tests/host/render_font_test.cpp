// The VGA font as the renderer draws it: the ROM's glyphs sit on their cells, and the ninth
// column is the line graphics' for C0h-DFh only.
#include "host/render/vga_font.h"
#include "pc/bios/rom_fonts.h"

#include <gtest/gtest.h>

namespace {

int lit_pixels(const VgaFont& font, uint8_t ch) {
    int n = 0;
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) n += vga_glyph_pixel(font, ch, x, y);
    return n;
}

} // namespace

TEST(VgaFont, GlyphsFillTheirCells) {
    VgaFont font;
    vga_font_baked(font);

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

// Columns 0-7 are the ROM's dots in order; the ninth repeats the eighth for C0h-DFh and is
// blank for every other character (a box's corner at BFh, a shade at B0h).
TEST(VgaFont, TheNinthColumnRepeatsTheEighthForTheLineDrawingCharactersOnly) {
    VgaFont font;
    vga_font_baked(font);
    int repeated = 0;
    for (int ch = 0; ch < 256; ++ch) {
        for (int y = 0; y < kGlyphHeight; ++y) {
            const uint8_t dots = kRomFont8x16[ch * kGlyphHeight + y];
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(vga_glyph_pixel(font, static_cast<uint8_t>(ch), x, y),
                          (dots & (0x80 >> x)) != 0)
                    << "character " << ch << " line " << y << " column " << x;
            const bool line_drawing = ch >= 0xC0 && ch <= 0xDF;
            ASSERT_EQ(vga_glyph_pixel(font, static_cast<uint8_t>(ch), 8, y),
                      line_drawing && (dots & 1))
                << "character " << ch << " line " << y;
            repeated += line_drawing && (dots & 1);
        }
    }
    EXPECT_GT(repeated, 0);
}
