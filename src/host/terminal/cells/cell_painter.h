// The screen as cells of text: each frame turned into cells, and only the cells that
// changed written; a terminal smaller than 80×24 gets a line asking for more room instead.
#pragma once

#include "host/terminal/cells/cell_diff.h"
#include "host/terminal/painter.h"

class CellPainter : public Painter {
  public:
    explicit CellPainter(const TermView& view) : view_(view) {}
    void resize(const PixelGeometry& g) override;
    void invalidate() override;
    bool can_show() const override;
    void paint(const Frame& f, std::string& out) override;
    bool screen_cell(int term_col, int term_row, int& col, int& row) const override;

  private:
    TermView view_;
    TermScreen next_;
    int cols_ = kCellColumns, rows_ = kCellRows;
    bool message_shown_ = false;
};

// The message shown in place of the screen while the terminal is smaller than 80×24, in lines of
// at most `cols` characters: broken between words, the size it has now kept on one line.
std::vector<std::string> too_small_message(int cols, int rows);
