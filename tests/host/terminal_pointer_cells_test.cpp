// The screen's cell under a terminal's cell, where each painter shows the screen: cells centred
// in a larger terminal, one row off on 24 rows (the list's top, a picture's foot), pixels
// centred at 4:3 by kitty's fit and by sixel's.
#include "host/terminal/cells/cell_painter.h"
#include "host/terminal/pixels/pixel_fit.h"
#include "host/terminal/pixels/sixel_painter.h"
#include "pc/frame.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string under(const Painter& p, int term_col, int term_row) {
    int col = -1, row = -1;
    if (!p.screen_cell(term_col, term_row, col, row)) return "none";
    return std::to_string(col) + "," + std::to_string(row);
}

TEST(TerminalPointerCells, CellsWhereTheScreenWasDrawn) {
    struct Case {
        int cols, rows;
        bool full_screen;
        int term_col, term_row;
        const char* screen;
    } cases[] = {
        {80, 25, false, 0, 0, "0,0"},      {80, 25, false, 79, 24, "79,24"},
        {100, 31, false, 10, 3, "0,0"},    {100, 31, false, 9, 3, "none"}, // centred
        {100, 31, false, 89, 27, "79,24"}, {100, 31, false, 90, 27, "none"},
        {80, 24, false, 0, 0, "0,1"},                                     // the list's top row goes
        {80, 24, false, 0, 23, "0,24"},    {80, 24, true, 0, 23, "0,23"}, // a picture's foot goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.cols << "x" << c.rows << " at " << c.term_col << "," << c.term_row);
        CellPainter p{TermView{}};
        p.resize(PixelGeometry{c.cols, c.rows, 0, 0});
        EXPECT_EQ(under(p, 0, 0), "none"); // nothing drawn yet
        Frame f;
        f.full_screen_view = c.full_screen;
        std::string out;
        p.paint(f, out);
        EXPECT_EQ(under(p, c.term_col, c.term_row), c.screen);
    }
}

TEST(TerminalPointerCells, PixelsWhereTheFitPutsThePicture) {
    // 1600 × 1200 in cells of 10 × 20: the whole terminal; the corners' cells and the middle.
    const PixelGeometry whole{160, 60, 10, 20};
    const PixelFit f = pixel_fit(whole);
    int col = -1, row = -1;
    ASSERT_TRUE(pixel_screen_cell(whole, f.x, f.y, f.width, f.height, 0, 0, col, row));
    EXPECT_EQ(col * 100 + row, 0);
    ASSERT_TRUE(pixel_screen_cell(whole, f.x, f.y, f.width, f.height, 159, 59, col, row));
    EXPECT_EQ(col * 100 + row, 7924);
    ASSERT_TRUE(pixel_screen_cell(whole, f.x, f.y, f.width, f.height, 80, 30, col, row));
    EXPECT_EQ(col * 100 + row, 4012);
    // Beside a picture centred in a wide terminal: nothing.
    const PixelGeometry wide{200, 40, 10, 20};
    const PixelFit w = pixel_fit(wide);
    EXPECT_FALSE(pixel_screen_cell(wide, w.x, w.y, w.width, w.height, 0, 10, col, row));
    EXPECT_FALSE(pixel_screen_cell(PixelGeometry{80, 25, 0, 0}, 0, 0, 720, 400, 1, 1, col, row));

    // Sixel's picture keeps clear of the last row: 512 × 384 in 720 × 400, centred across.
    SixelPainter sixel(nullptr, false);
    sixel.resize(PixelGeometry{80, 25, 9, 16});
    EXPECT_EQ(under(sixel, 40, 0), "41,0"); // the middle of cell 40 is over column 41
    EXPECT_EQ(under(sixel, 79, 0), "none");
    EXPECT_EQ(under(sixel, 0, 0), "none");
    EXPECT_EQ(under(sixel, 40, 24), "none");
}

} // namespace
