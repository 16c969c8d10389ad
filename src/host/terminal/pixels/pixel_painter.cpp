// Frames as pixels.
#include "host/terminal/pixels/pixel_painter.h"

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
