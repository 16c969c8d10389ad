// The screen as pixels, in terminals that draw them (kitty graphics protocol), through the
// pixel screen's images and placements. Pixels fit any size of terminal.
#pragma once

#include "host/render/vga_font.h"
#include "host/terminal/painter.h"
#include "host/terminal/pixels/pixel_screen.h"
#include "pc/devices/screen_readout.h"

#include <memory>

class PixelPainter : public Painter {
  public:
    // sync: each frame a synchronized update.
    PixelPainter(std::unique_ptr<VgaFont> font, bool sync);
    void resize(const PixelGeometry& g) override;
    void invalidate() override;
    bool can_show() const override { return true; }
    void paint(const Frame& f, std::string& out) override;
    bool screen_cell(int term_col, int term_row, int& col, int& row) const override;

  private:
    std::unique_ptr<VgaFont> font_;
    PixelView view_;
    ScreenReadout readout_;
};
