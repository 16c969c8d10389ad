// Frames as cells of text.
#include "host/terminal/cells/cell_painter.h"

#include "pc/frame.h"

std::vector<std::string> too_small_message(int cols, int rows) {
    const std::string words[] = {
        "Please", "make",
        "the",    "terminal",
        "at",     "least",
        "80x24",  "(now " + std::to_string(cols) + "x" + std::to_string(rows) + ")"};
    const std::size_t width = cols > 0 ? static_cast<std::size_t>(cols) : 0;
    std::vector<std::string> lines;
    if (width == 0) return lines;
    for (const std::string& word : words) {
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
            lines.back() += " " + word;
            continue;
        }
        for (std::size_t at = 0; at < word.size(); at += width)
            lines.push_back(word.substr(at, width));
    }
    return lines;
}

void CellPainter::resize(const PixelGeometry& g) {
    cols_ = g.cols;
    rows_ = g.rows;
    invalidate();
}

void CellPainter::invalidate() {
    view_.valid = false;
    message_shown_ = false;
}

bool CellPainter::can_show() const {
    return cols_ >= kCellColumns && rows_ >= kCellRows - 1;
}

void CellPainter::paint(const Frame& f, std::string& out) {
    if (!can_show()) {
        if (!message_shown_) encode_message(view_, rows_, too_small_message(cols_, rows_), out);
        message_shown_ = true;
        return;
    }
    screen_from_frame(f, view_.depth, next_, cols_, rows_);
    if (view_.ascii) swap_for_ascii(next_);
    // On 24 rows, one of the 25 goes: a full-screen view keeps its top (a picture from its
    // first row; at its bottom stop the 25th row is the one below the picture), any other
    // screen its foot (the list's status line; its frame's top border goes).
    const int first_row = rows_ < kCellRows && !f.full_screen_view ? 1 : 0;
    encode_screen(view_, cols_, rows_, next_, out, first_row);
}

// Where the screen was last drawn: centred, and on 24 rows one row off the terminal.
bool CellPainter::screen_cell(int term_col, int term_row, int& col, int& row) const {
    if (!view_.valid || !can_show()) return false;
    col = term_col - view_.origin_col;
    row = term_row - view_.origin_row;
    return col >= 0 && col < kCellColumns && row >= view_.first_row &&
           row < view_.first_row + view_.row_count;
}
