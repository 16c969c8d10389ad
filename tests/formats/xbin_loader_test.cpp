// XBin: the compressed cells in every run kind, raw cells, the palette and the 512-character font.
#include "format_fixtures.h"

#include "program/formats/xbin_loader.h"

#include <gtest/gtest.h>

namespace {

TEST(XbinLoader, EveryRunKindFillsTheCellsAcrossRows) {
    // 3 columns by 3 rows, compressed: a raw run of 2, a character run of 3 (crossing a row), an
    // attribute run of 2, then one run of both for the last 2 cells.
    Bytes b = xbin_header(3, 3, 16, kXbinCompress | kXbinNonBlink);
    put(b, {0x01, 'A', 0x11, 'B', 0x12});  // raw, 2 cells
    put(b, {0x42, 'C', 0x21, 0x22, 0x23}); // same character, 3 attributes
    put(b, {0x81, 0x4F, 'D', 'E'});        // same attribute, 2 characters
    put(b, {0xC1, 'F', 0x5A});             // both the same, 2 cells
    LoadedPicture pic;
    std::string error;
    ASSERT_TRUE(load_xbin(b.data(), b.size(), nullptr, pic, error)) << error;
    EXPECT_EQ(pic.width, 3);
    EXPECT_EQ(pic.height, 3);
    EXPECT_TRUE(pic.non_blink);
    EXPECT_FALSE(pic.has_font);
    EXPECT_FALSE(pic.has_palette);
    const Bytes expect = {'A',  0x11, 'B',  0x12, 'C',  0x21, 'C',  0x22, 'C',
                          0x23, 'D',  0x4F, 'E',  0x4F, 'F',  0x5A, 'F',  0x5A};
    EXPECT_EQ(pic.cells, expect);
}

TEST(XbinLoader, ARunLongerThanThePictureIsCutAtItsEnd) {
    Bytes b = xbin_header(2, 1, 16, kXbinCompress);
    put(b, {0xFF, 'x', 0x07}); // 64 cells of 'x' for a picture of 2
    LoadedPicture pic;
    std::string error;
    ASSERT_TRUE(load_xbin(b.data(), b.size(), nullptr, pic, error)) << error;
    EXPECT_EQ(pic.cells, (Bytes{'x', 7, 'x', 7}));
}

TEST(XbinLoader, PaletteAnd512CharacterFontComeWithRawCells) {
    Bytes b = xbin_header(2, 1, 8, kXbinPalette | kXbinFont | kXbin512Chars);
    for (int i = 0; i < 48; ++i) b.push_back(static_cast<uint8_t>(i | 0xC0));   // high bits dropped
    for (int i = 0; i < 512 * 8; ++i) b.push_back(static_cast<uint8_t>(i / 8)); // glyph n: lines n
    put(b, {0x41, 0x0F, 0x42, 0x07});
    LoadedPicture pic;
    std::string error;
    ASSERT_TRUE(load_xbin(b.data(), b.size(), nullptr, pic, error)) << error;
    ASSERT_TRUE(pic.has_palette);
    EXPECT_EQ(pic.palette[0], 0);
    EXPECT_EQ(pic.palette[47], 47);
    ASSERT_TRUE(pic.has_font);
    EXPECT_EQ(pic.font_chars, 512);
    EXPECT_EQ(pic.font_height, 8);
    ASSERT_EQ(pic.font.size(), 512u * 8);
    EXPECT_EQ(pic.font[300 * 8], 300 & 0xFF); // the second set's glyphs are there, in order
    EXPECT_EQ(pic.cells, (Bytes{0x41, 0x0F, 0x42, 0x07}));
    EXPECT_FALSE(pic.non_blink);
}

} // namespace
