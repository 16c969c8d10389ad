// Frames as pixels.
#include "host/terminal/pixels/pixel_painter.h"

// Holds the view state that encode_pixels compares each frame with: paint first fills the
// read-out, then encodes from it, while resize and invalidate make the next paint start afresh.
PixelPainter::PixelPainter(std::unique_ptr<VgaFont> font, bool sync) : font_(std::move(font)) {
    view_.sync = sync;
}

void PixelPainter::resize(const PixelGeometry& g) {
    view_.geometry = g;
    invalidate();
}

void PixelPainter::invalidate() {
    view_.valid = false;
}

void PixelPainter::paint(const Frame& f, std::string& out) {
    screen_readout(f, readout_);
    encode_pixels(view_, f, readout_, *font_, out);
}

bool PixelPainter::screen_cell(int term_col, int term_row, int& col, int& row) const {
    // Worked out from the geometry alone, so it needs no painted frame.
    const PixelFit f = pixel_fit(view_.geometry);
    return pixel_screen_cell(view_.geometry, f.x, f.y, f.width, f.height, term_col, term_row, col,
                             row);
}
