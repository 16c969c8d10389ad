// Frames as sixel images: the renderer's pixels of the frame, scaled and indexed, sent only when
// they differ from the image shown.
#include "host/terminal/pixels/sixel_painter.h"

#include "host/render/rgb_renderer.h"
#include "host/terminal/pixels/pixel_fit.h"
#include "host/terminal/tty/terminal_sequences.h"

#include <algorithm>

SixelFit sixel_fit(const PixelGeometry& g) {
    // The last row is left alone: an image that reaches it would scroll the screen.
    PixelGeometry above = g;
    above.rows = std::max(1, g.rows - 1);
    const PixelFit f = pixel_fit(above);
    SixelFit s;
    s.col = f.place.col;
    s.row = f.place.row;
    s.x = f.place.offset_x;
    s.y = f.place.offset_y;
    s.width = f.width;
    s.height = f.height;
    s.image_width = s.x + s.width;
    s.image_height = s.y + s.height;
    return s;
}

SixelPainter::SixelPainter(std::unique_ptr<VgaFont> font, bool sync)
    : font_(std::move(font)), sync_(sync) {}

void SixelPainter::resize(const PixelGeometry& g) {
    geometry_ = g;
    invalidate();
}

void SixelPainter::invalidate() {
    valid_ = false;
}

void SixelPainter::paint(const Frame& f, std::string& out) {
    screen_readout(f, readout_);
    const int width = readout_.pixel_width();
    pixels_.resize(static_cast<std::size_t>(width) * kScreenHeight);
    render_readout(readout_, *font_, pixels_.data());
    const SixelFit fit = sixel_fit(geometry_);
    sixel_scale(pixels_.data(), width, kScreenHeight, fit.x, fit.y, fit.width, fit.height,
                fit.image_width, fit.image_height, image_);
    if (valid_ && image_.index == shown_.index && image_.colours == shown_.colours) return;
    if (sync_) out += seq::kSyncBegin;
    if (!valid_) out += "\x1b[0m\x1b[2J"; // what the terminal showed goes
    out += "\x1b[" + std::to_string(fit.row + 1) + ";" + std::to_string(fit.col + 1) + "H";
    sixel_encode(image_, out);
    if (sync_) out += seq::kSyncEnd;
    std::swap(image_, shown_);
    valid_ = true;
}

bool SixelPainter::screen_cell(int term_col, int term_row, int& col, int& row) const {
    const SixelFit f = sixel_fit(geometry_);
    return pixel_screen_cell(geometry_, f.col * geometry_.cell_width + f.x,
                             f.row * geometry_.cell_height + f.y, f.width, f.height, term_col,
                             term_row, col, row);
}
