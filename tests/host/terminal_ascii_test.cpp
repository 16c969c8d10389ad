// A terminal whose locale is not UTF-8 gets plain ASCII: every code page 437 glyph as a
// printable look-alike, and frames without the synchronized-update marks where not wanted.
#include "host/terminal/cells/cell_diff.h"
#include "host/terminal/cells/cell_painter.h"
#include "host/terminal/cells/cp437_ascii.h"
#include "support/terminal_screen_model.h"
#include "support/vga_machine.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalAscii, EveryGlyphHasAPrintableLookAlike) {
    for (int b = 0; b < 256; ++b) {
        const char c = cp437_ascii(static_cast<uint8_t>(b));
        EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
        if (b >= 0x20 && b < 0x7F) {
            EXPECT_EQ(c, b);
        }
    }
    EXPECT_EQ(cp437_ascii(0xDB), '#'); // full block
    EXPECT_EQ(cp437_ascii(0xC4), '-'); // box line
    EXPECT_EQ(cp437_ascii(0x82), 'e'); // e acute
}

TEST(TerminalAscii, AScreenOfEveryByteIsWrittenInAsciiAndWithoutSyncMarks) {
    TermScreen s;
    for (int i = 0; i < kCellColumns * kCellRows; ++i) s.cells[i].ch = static_cast<uint8_t>(i);
    TermView v;
    v.depth = ColourDepth::Colours16;
    v.ascii = true;
    v.sync = false;
    std::string out;
    encode_screen(v, 80, 25, s, out);
    for (unsigned char c : out) ASSERT_LT(c, 0x80);
    EXPECT_EQ(out.find("\x1b[?2026"), std::string::npos);
    ScreenModel m(80, 25, ColourDepth::Colours16);
    m.feed(out);
    EXPECT_EQ(m.control_bytes, 0);
    EXPECT_EQ(m.bad_sequences, 0);
    for (int i = 0; i < kCellColumns * kCellRows; ++i) {
        const uint8_t b = static_cast<uint8_t>(i);
        ASSERT_EQ(m.cells[i].glyph, static_cast<char32_t>(b == 0 ? ' ' : cp437_ascii(b))) << i;
    }
}

// Solid areas stay solid: the full block goes out as a space in its foreground colour, the
// inverse bullet and circle as the bullet and circle in swapped colours; the shades keep their
// look-alikes.
TEST(TerminalAscii, GlyphsAColourSwapShowsGoOutSwapped) {
    VgaMachine vga;
    vga.put(0, "\xDB\xDB\x08\x0A\xB2 ", 0x1C); // light red on blue
    TermView v;
    v.depth = ColourDepth::Colours16;
    v.ascii = true;
    CellPainter painter(v);
    PixelGeometry g;
    painter.resize(g);
    std::string out;
    painter.paint(vga.frame(), out);
    ScreenModel m(80, 25, ColourDepth::Colours16);
    m.feed(out);
    const uint32_t red = terminal_colour(ColourDepth::Colours16, 0xFF5555),
                   blue = terminal_colour(ColourDepth::Colours16, 0x0000AA);
    struct Shown {
        char32_t glyph;
        uint32_t fg, bg; // fg kUnknownColour: a blank, whose foreground does not show
    };
    const Shown expected[] = {{' ', kUnknownColour, red}, {' ', kUnknownColour, red},
                              {'.', blue, red},           {'o', blue, red},
                              {'#', red, blue},           {' ', kUnknownColour, blue}};
    for (int col = 0; col < 6; ++col) {
        const ModelCell& c = m.at(col, 0);
        EXPECT_EQ(c.glyph, expected[col].glyph) << col;
        EXPECT_EQ(c.bg, expected[col].bg) << col;
        if (expected[col].fg != kUnknownColour) {
            EXPECT_EQ(c.fg, expected[col].fg) << col;
        }
    }
}

} // namespace
