// The screen as sixel images, in terminals that answer the device attributes with sixel (4)
// and have no kitty graphics: each frame that looks other than the last is drawn whole as the
// renderer draws it, fitted as the kitty pixels are (4:3, as large as the terminal holds above
// its last row, whose line feed would scroll), sharp.
#pragma once

#include "host/render/vga_font.h"
#include "host/terminal/painter.h"
#include "host/terminal/pixels/sixel_image.h"
#include "pc/devices/screen_readout.h"

#include <cstdint>
#include <memory>
#include <vector>

class SixelPainter : public Painter {
  public:
    // sync: each frame a synchronized update.
    SixelPainter(std::unique_ptr<VgaFont> font, bool sync);
    void resize(const PixelGeometry& g) override;
    void invalidate() override;
    bool can_show() const override { return true; }
    void paint(const Frame& f, std::string& out) override;
    bool screen_cell(int term_col, int term_row, int& col, int& row) const override;

  private:
    std::unique_ptr<VgaFont> font_;
    bool sync_;
    bool valid_ = false;
    PixelGeometry geometry_;
    ScreenReadout readout_;
    std::vector<uint32_t> pixels_;
    SixelImage image_, shown_;
};

// Where the sixel image of the screen goes: the cell its top-left lies in and the image's size
// there with the picture at (x, y) inside it.
struct SixelFit {
    int col = 0, row = 0;
    int x = 0, y = 0, width = 0, height = 0; // the picture inside the image
    int image_width = 0, image_height = 0;
};
SixelFit sixel_fit(const PixelGeometry& g);
