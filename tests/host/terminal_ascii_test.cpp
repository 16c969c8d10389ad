// A terminal whose locale is not UTF-8 gets plain ASCII: every code page 437 glyph as a
// printable look-alike, and frames without the synchronized-update marks where not wanted.
#include "host/terminal/cells/cell_diff.h"
#include "host/terminal/cells/cp437_ascii.h"
#include "support/terminal_screen_model.h"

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

} // namespace
