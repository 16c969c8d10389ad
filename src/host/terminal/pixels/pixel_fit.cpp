// The picture's size and place in the terminal's pixels.
#include "host/terminal/pixels/pixel_fit.h"

#include "host/render/screen_fit.h"

#include <algorithm>

namespace {

// One axis: the picture of `size` pixels in `total` (a whole number of cells of `cell`), its far
// edge moved to the cell boundary nearest to where centring puts it.
void place_axis(int size, int total, int cell, int& start, int& first_cell, int& offset,
                int& cells) {
    const int centred_end = (total - size) / 2 + size;
    int end = (centred_end + cell / 2) / cell * cell;
    if (end > total) end -= cell;
    if (end < size) end += cell;
    start = end - size;
    first_cell = start / cell;
    offset = start % cell;
    cells = end / cell - first_cell;
}

} // namespace

PixelFit pixel_fit(const PixelGeometry& g) {
    PixelFit f;
    const int cw = std::max(1, g.cell_width), ch = std::max(1, g.cell_height);
    const int total_w = std::max(1, g.cols) * cw, total_h = std::max(1, g.rows) * ch;
    // The same 4:3 fit as the window's: a whole factor where it comes within a few per cent of
    // the largest picture, else the largest picture, drawn at that size (encode_pixels).
    const ScreenFit fit = screen_fit(total_w, total_h);
    f.screen = fit;
    f.width = std::max(1, fit.width);
    f.height = std::max(1, fit.height);
    place_axis(f.width, total_w, cw, f.x, f.place.col, f.place.offset_x, f.place.cols);
    place_axis(f.height, total_h, ch, f.y, f.place.row, f.place.offset_y, f.place.rows);
    return f;
}

bool pixel_screen_cell(const PixelGeometry& g, int x, int y, int width, int height, int term_col,
                       int term_row, int& col, int& row) {
    if (g.cell_width <= 0 || g.cell_height <= 0 || width <= 0 || height <= 0) return false;
    const int px = term_col * g.cell_width + g.cell_width / 2 - x;
    const int py = term_row * g.cell_height + g.cell_height / 2 - y;
    if (px < 0 || py < 0 || px >= width || py >= height) return false;
    col = px * 80 / width;
    row = py * 25 / height;
    return true;
}
