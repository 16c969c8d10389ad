// How the frames become the terminal's bytes: as cells of text or as pixels. The frontend holds
// one painter, chosen once from the environment, the terminal's capabilities and its answers (a
// terminal whose answer comes late has cells until then, pixels after), and keeps the pacing
// policy, the title and the keys for both.
#pragma once

#include "host/terminal/pixels/pixel_fit.h"

#include <string>

struct Frame;

class Painter {
  public:
    virtual ~Painter() = default;
    // The terminal's size in cells and the pixels of a cell; it shows nothing of ours now.
    virtual void resize(const PixelGeometry& g) = 0;
    // The terminal shows something else now: the next paint draws everything.
    virtual void invalidate() = 0;
    // Whether the screen can be shown at the terminal's size.
    virtual bool can_show() const = 0;
    // Appends the bytes that bring the terminal from what it shows to the frame (or, while the
    // screen cannot be shown, to the message saying so); nothing when it shows that already.
    virtual void paint(const Frame& f, std::string& out) = 0;
    // The screen's cell (column and row from 0) under a cell of the terminal; false where the
    // screen is not. Unless a painter places the screen elsewhere, the screen's cells are the
    // terminal's from its top left.
    virtual bool screen_cell(int term_col, int term_row, int& col, int& row) const {
        col = term_col;
        row = term_row;
        return col >= 0 && col < 80 && row >= 0 && row < 25;
    }
};
