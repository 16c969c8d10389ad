// Frames to terminal cells, and the bytes of only what changed.
#include "frontend/terminal/cell_diff.h"

#include "platform/devices/screen_readout.h"
#include "platform/frame.h"
#include "platform/runtime/cp437.h"

#include <algorithm>
#include <charconv>

namespace {

void append_number(std::string& out, int v) {
    char buf[12];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The UTF-8 bytes of every glyph, made once; byte 00h shows as a blank.
struct GlyphTable {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<uint8_t, 256> length{};
    GlyphTable() {
        for (int b = 0; b < 256; ++b) {
            const std::string u = b == 0 ? std::string(" ") : cp437_utf8(static_cast<uint8_t>(b));
            length[b] = static_cast<uint8_t>(u.size());
            for (std::size_t i = 0; i < u.size() && i < 4; ++i) bytes[b][i] = u[i];
        }
    }
};

void append_glyph(std::string& out, uint8_t ch) {
    static const GlyphTable table;
    out.append(table.bytes[ch].data(), table.length[ch]);
}

void move_to(TermView& v, int col, int row, std::string& out) {
    if (v.at_col == col && v.at_row == row) return;
    out += "\x1b[";
    append_number(out, row + 1);
    if (col > 0) {
        out += ';';
        append_number(out, col + 1);
    }
    out += 'H';
    v.at_col = col;
    v.at_row = row;
}

void set_pen(TermView& v, uint32_t fg, uint32_t bg, std::string& out) {
    if (v.pen_valid && v.pen_fg == fg && v.pen_bg == bg) return;
    out += "\x1b[";
    if (!v.pen_valid || v.pen_fg != fg) {
        append_sgr_colour(out, v.depth, true, fg);
        if (!v.pen_valid || v.pen_bg != bg) out += ';';
    }
    if (!v.pen_valid || v.pen_bg != bg) append_sgr_colour(out, v.depth, false, bg);
    out += 'm';
    v.pen_valid = true;
    v.pen_fg = fg;
    v.pen_bg = bg;
}

// Clears the terminal to the colour black of this depth.
void clear_black(TermView& v, std::string& out) {
    const uint32_t black = terminal_colour(v.depth, 0);
    out += "\x1b[0m";
    v.pen_valid = false;
    set_pen(v, black, black, out);
    out += "\x1b[2J";
    v.at_col = v.at_row = -1;
}

} // namespace

void screen_from_frame(const Frame& f, ColourDepth depth, TermScreen& out) {
    ScreenReadout r;
    screen_readout(f, r);
    screen_from_readout(r, depth, out);
}

void screen_from_readout(const ScreenReadout& r, ColourDepth depth, TermScreen& out) {
    uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = terminal_colour(depth, r.palette[i]);
    const int first_row = r.nearest_row();
    for (int row = 0; row < kCellRows; ++row) {
        for (int col = 0; col < kCellColumns; ++col) {
            const ScreenCell& sc = r.at(first_row + row, col);
            TermCell& c = out.cells[row * kCellColumns + col];
            c.ch = sc.ch;
            c.bg = palette[sc.attr >> 4 & 7];
            c.fg = r.foreground_shows(sc) ? palette[sc.attr & 0x0F] : c.bg;
        }
    }
    const int cursor_row = r.cursor_row - first_row;
    const bool cursor_shown = r.cursor_row >= 0 && cursor_row >= 0 && cursor_row < kCellRows;
    out.cursor_col = cursor_shown ? r.cursor_col : -1;
    out.cursor_row = cursor_shown ? cursor_row : -1;
}

void encode_screen(TermView& v, int term_cols, int term_rows, const TermScreen& next,
                   std::string& out, int first_row) {
    first_row = std::clamp(first_row, 0, kCellRows - 1);
    const int row_count = std::clamp(term_rows, 1, kCellRows - first_row);
    const int origin_col = term_cols > kCellColumns ? (term_cols - kCellColumns) / 2 : 0;
    const int origin_row =
        term_rows > row_count ? (term_rows - row_count) / 2 - first_row : -first_row;
    if (v.valid && (origin_col != v.origin_col || origin_row != v.origin_row ||
                    first_row != v.first_row || row_count != v.row_count))
        v.valid = false;
    if (v.valid && v.shown == next) return;
    const std::size_t begin = out.size();
    out += "\x1b[?2026h"; // a synchronised update where the terminal offers one
    bool hid_cursor = false;
    if (!v.valid) {
        out += "\x1b[?25l"; // whatever the terminal did with it meanwhile
        v.cursor_visible = false;
        hid_cursor = true;
        clear_black(v, out);
        v.origin_col = origin_col;
        v.origin_row = origin_row;
        v.first_row = first_row;
        v.row_count = row_count;
    }
    const bool last_column_wraps = origin_col + kCellColumns >= term_cols;
    bool wrote_cells = false;
    for (int row = first_row; row < first_row + row_count; ++row) {
        for (int col = 0; col < kCellColumns; ++col) {
            const TermCell& c = next.cells[row * kCellColumns + col];
            if (v.valid && v.shown.cells[row * kCellColumns + col] == c) continue;
            if (!hid_cursor && v.cursor_visible) {
                out += "\x1b[?25l";
                v.cursor_visible = false;
                hid_cursor = true;
            }
            move_to(v, origin_col + col, origin_row + row, out);
            set_pen(v, c.fg, c.bg, out);
            append_glyph(out, c.ch);
            wrote_cells = true;
            if (col == kCellColumns - 1 && last_column_wraps) {
                v.at_col = v.at_row = -1; // the terminal waits to wrap: its position is unsure
            } else {
                ++v.at_col;
            }
        }
    }
    const bool cursor_shown = next.cursor_col >= 0 && next.cursor_row >= first_row &&
                              next.cursor_row < first_row + row_count;
    if (cursor_shown) {
        if (wrote_cells || !v.valid || next.cursor_col != v.shown.cursor_col ||
            next.cursor_row != v.shown.cursor_row || !v.cursor_visible)
            move_to(v, origin_col + next.cursor_col, origin_row + next.cursor_row, out);
        if (!v.cursor_visible) out += "\x1b[?25h";
        v.cursor_visible = true;
    } else if (v.cursor_visible) {
        out += "\x1b[?25l";
        v.cursor_visible = false;
    }
    v.valid = true;
    v.shown = next;
    if (out.size() == begin + 8) {
        out.resize(begin); // nothing but the synchronised-update mark: nothing to write
        return;
    }
    out += "\x1b[?2026l";
}

void encode_message(TermView& v, int term_cols, const std::string& text, std::string& out) {
    out += "\x1b[0m\x1b[?25l\x1b[2J\x1b[H";
    out.append(text, 0, term_cols > 0 ? static_cast<std::size_t>(term_cols) : 0);
    v.valid = false;
    v.pen_valid = false;
    v.cursor_visible = false;
    v.at_col = v.at_row = -1;
}
