// Where the 720×400 screen shows in a terminal that draws pixels: at the CRT's 4:3 as large as
// the terminal's cells hold, by the window's rule (720k × 540k for a whole factor k where that
// comes within a few per cent of the largest, else the largest), centred, as a placement whose far
// edges fall on cell boundaries (the terminal scales an image from its offset in the first cell to
// the far edges of the last cells). At a whole factor the terminal scales the 720×400 image up;
// a fit without one is drawn at its own size (render/screen_scale), which the terminal shows as
// it is.
#pragma once

#include "host/render/screen_fit.h"
#include "host/terminal/pixels/kitty_graphics.h"

// The terminal in cells and the pixels of one cell.
struct PixelGeometry {
    int cols = 80, rows = 25;
    int cell_width = 0, cell_height = 0;
    bool operator==(const PixelGeometry&) const = default;
};

struct PixelFit {
    int x = 0, y = 0, width = 0, height = 0; // the picture in the terminal's pixels
    KittyPlacement place;                    // col, row, offsets and cells (no image, no source)
    ScreenFit screen;                        // the whole factor, and whether it is reduced
};

PixelFit pixel_fit(const PixelGeometry& g);

// The screen's cell (column and row from 0) under the middle of a terminal's cell, the picture
// shown at (x, y) in the terminal's pixels, width × height; false outside it or where the
// terminal does not tell its cells' pixels.
bool pixel_screen_cell(const PixelGeometry& g, int x, int y, int width, int height, int term_col,
                       int term_row, int& col, int& row);
