// Frames to terminal cells, and the bytes of only what changed.
#include "host/terminal/cells/cell_diff.h"

#include "host/terminal/cells/cp437_ascii.h"
#include "host/terminal/tty/terminal_sequences.h"
#include "pc/devices/character_generator.h"
#include "pc/devices/screen_readout.h"
#include "pc/frame.h"
#include "pc/runtime/cp437.h"
#include "pc/runtime/utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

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

const GlyphTable& glyphs() {
    static const GlyphTable table;
    return table;
}

// A glyph of code page 437, or of the code page whose characters `unicode` lists; the
// characters a code page has beyond ASCII show as '?' outside UTF-8.
void append_glyph(std::string& out, uint8_t ch, bool ascii, const char32_t* unicode) {
    if (unicode && ch >= 0x80) {
        const char32_t c = unicode[ch] ? unicode[ch] : U' ';
        if (ascii)
            out += c < 0x80 ? static_cast<char>(c) : '?';
        else
            utf8_append(out, c);
    } else if (ascii) {
        out += ch == 0 ? ' ' : cp437_ascii(ch);
    } else {
        out.append(glyphs().bytes[ch].data(), glyphs().length[ch]);
    }
}

int number_length(int v) {
    return v < 10 ? 1 : v < 100 ? 2 : 3;
}

// Appends the shortest sequence that takes the cursor from where it is to (col, row): along the
// row (CUF), to the start of a row below when that is the first column (CNL), or anywhere (CUP).
void move_sequence(const TermView& v, int col, int row, std::string& seq) {
    if (v.at_col == col && v.at_row == row) return;
    const bool known = v.at_col >= 0 && v.at_row >= 0;
    const auto relative = [&seq](int n, char final) {
        seq += seq::kCsi;
        if (n > 1) append_number(seq, n);
        seq += final;
    };
    const int cup = 3 + number_length(row + 1) + (col > 0 ? 1 + number_length(col + 1) : 0);
    const auto shorter = [cup](int n) { return 3 + (n > 1 ? number_length(n) : 0) < cup; };
    if (known && row == v.at_row && col > v.at_col && shorter(col - v.at_col)) {
        relative(col - v.at_col, 'C');
    } else if (known && col == 0 && row > v.at_row && shorter(row - v.at_row)) {
        relative(row - v.at_row, 'E');
    } else {
        seq += seq::kCsi;
        append_number(seq, row + 1);
        if (col > 0) {
            seq += ';';
            append_number(seq, col + 1);
        }
        seq += 'H';
    }
}

void move_to(TermView& v, int col, int row, std::string& out) {
    move_sequence(v, col, row, out);
    v.at_col = col;
    v.at_row = row;
}

std::size_t move_length(const TermView& v, int col, int row) {
    std::string seq; // short enough to need no allocation
    move_sequence(v, col, row, seq);
    return seq.size();
}

// Whether the pen lacks a colour that the cell shows (a blank shows no foreground, the full
// block no background).
bool needs_fg(const TermView& v, const TermCell& c) {
    return cell_shows_fg(c.ch) && !(v.fg_valid && v.pen_fg == c.fg);
}
bool needs_bg(const TermView& v, const TermCell& c) {
    return cell_shows_bg(c.ch) && !(v.bg_valid && v.pen_bg == c.bg);
}

// Sets the colours the cell shows; those it does not show stay as they are.
void set_pen(TermView& v, const TermCell& c, std::string& out) {
    const bool fg = needs_fg(v, c), bg = needs_bg(v, c);
    if (!fg && !bg) return;
    out += seq::kCsi;
    if (fg) append_sgr_colour(out, v.depth, true, c.fg);
    if (fg && bg) out += ';';
    if (bg) append_sgr_colour(out, v.depth, false, c.bg);
    out += 'm';
    if (fg) {
        v.fg_valid = true;
        v.pen_fg = c.fg;
    }
    if (bg) {
        v.bg_valid = true;
        v.pen_bg = c.bg;
    }
}

// Sets the background to the colour black of this depth, the colour the terminal fills cleared
// and scrolled-in lines with.
void set_black_background(TermView& v, std::string& out) {
    set_pen(v, TermCell{0x20, 0, terminal_colour(v.depth, 0)}, out);
}

// Clears the terminal to the colour black of this depth.
void clear_black(TermView& v, std::string& out) {
    out += seq::kPenReset;
    v.fg_valid = v.bg_valid = false;
    set_black_background(v, out);
    out += seq::kEraseScreen;
    v.at_col = v.at_row = -1;
}

// Writes the cells of the row from `from` up to `to` again, where the cursor stands before
// them, when that is shorter than moving over them: they look right already, so only when the
// pen has every colour they show.
void rewrite_gap(TermView& v, const TermScreen& next, int row, int from, int to, int y,
                 std::string& out) {
    std::size_t bytes = 0;
    for (int col = from; col < to; ++col) {
        const TermCell& c = next.cells[row * next.cols + col];
        if (needs_fg(v, c) || needs_bg(v, c)) return;
        bytes += v.ascii ? 1 : glyphs().length[c.ch];
    }
    if (bytes > move_length(v, v.origin_col + to, y)) return;
    for (int col = from; col < to; ++col)
        append_glyph(out, next.cells[row * next.cols + col].ch, v.ascii, next.unicode);
    v.at_col += to - from;
}

bool rows_look_same(const TermScreen& a, int row_a, const TermScreen& b, int row_b) {
    if (a.cols != b.cols) return false;
    for (int col = 0; col < a.cols; ++col)
        if (!cells_look_same(a.cells[row_a * a.cols + col], b.cells[row_b * b.cols + col]))
            return false;
    return true;
}

// A hash of how a row looks (the colours a cell does not show left out).
uint64_t row_hash(const TermScreen& s, int row) {
    uint64_t h = 1469598103934665603ull;
    for (int col = 0; col < s.cols; ++col) {
        const TermCell& c = s.cells[row * s.cols + col];
        const uint64_t fg = cell_shows_fg(c.ch) ? c.fg : 0, bg = cell_shows_bg(c.ch) ? c.bg : 0;
        h = (h ^ (c.ch | fg << 8 | bg << 34)) * 1099511628211ull;
    }
    return h;
}

// A row the terminal shows but whose cells are not known (scrolled in): it looks like nothing.
void forget_row(TermScreen& s, int row) {
    for (int col = 0; col < s.cols; ++col)
        s.cells[row * s.cols + col] = TermCell{0x20, kUnknownColour, kUnknownColour};
}

// The scroll of the shown rows that makes the most of them right: rows moved up (shift > 0) or
// down (shift < 0), and how many rows it makes right beyond those right already. 0 when none
// is worth its bytes.
int best_scroll(const TermView& v, const TermScreen& next, int first, int count) {
    std::array<uint64_t, kMaxCellRows> was{}, now{};
    int right = 0;
    for (int r = first; r < first + count; ++r) {
        was[r] = row_hash(v.shown, r);
        now[r] = row_hash(next, r);
        right += was[r] == now[r] && rows_look_same(v.shown, r, next, r);
    }
    int best = 0, best_gain = 1; // a scroll costs about two rows' worth of moves
    for (int k = 1; k < count; ++k) {
        for (int shift : {k, -k}) {
            int matched = 0;
            for (int r = first; r < first + count; ++r) {
                const int from = r + shift;
                if (from < first || from >= first + count) continue;
                matched += was[from] == now[r] && rows_look_same(v.shown, from, next, r);
            }
            if (matched - right > best_gain) {
                best = shift;
                best_gain = matched - right;
            }
        }
    }
    return best;
}

// Scrolls the shown rows within a scroll region of theirs: up by shift rows (index at its foot)
// or down (reverse index at its top). The lines scrolled in are filled black and not known.
void scroll_rows(TermView& v, int first, int count, int shift, std::string& out) {
    const int top = v.origin_row + first, bottom = top + count - 1;
    set_black_background(v, out);
    out += seq::kCsi;
    append_number(out, top + 1);
    out += ';';
    append_number(out, bottom + 1);
    out += 'r'; // the region; the cursor goes home
    v.at_col = v.at_row = 0;
    move_to(v, 0, shift > 0 ? bottom : top, out);
    for (int i = 0; i < std::abs(shift); ++i) out += shift > 0 ? seq::kIndex : seq::kReverseIndex;
    out += seq::kScrollRegionReset; // the whole screen again; the cursor goes home
    v.at_col = v.at_row = 0;
    TermScreen& s = v.shown;
    if (shift > 0) {
        for (int r = first; r < first + count; ++r) {
            if (r + shift < first + count)
                std::copy_n(&s.cells[(r + shift) * s.cols], s.cols, &s.cells[r * s.cols]);
            else
                forget_row(s, r);
        }
    } else {
        for (int r = first + count - 1; r >= first; --r) {
            if (r + shift >= first)
                std::copy_n(&s.cells[(r + shift) * s.cols], s.cols, &s.cells[r * s.cols]);
            else
                forget_row(s, r);
        }
    }
}

} // namespace

bool cells_look_same(const TermCell& a, const TermCell& b) {
    return a.ch == b.ch && (!cell_shows_fg(a.ch) || a.fg == b.fg) &&
           (!cell_shows_bg(a.ch) || a.bg == b.bg);
}

void screen_from_frame(const Frame& f, ColourDepth depth, TermScreen& out, int term_cols,
                       int term_rows) {
    ScreenReadout r;
    screen_readout(f, r, term_cols);
    screen_from_readout(r, depth, out, term_cols, term_rows);
}

void screen_from_readout(const ScreenReadout& r, ColourDepth depth, TermScreen& out, int term_cols,
                         int term_rows) {
    uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = terminal_colour(depth, r.palette[i]);
    const int first_row = r.nearest_row();
    // The screen's 80 columns, or as many of a wider logical line as the terminal has: the
    // cells pan by whole columns with the start address (the pixel panning cannot show).
    out.cols = std::max(kCellColumns, std::min(term_cols, r.columns));
    const int rows_read = r.rows - first_row;
    out.rows = std::clamp(std::min(r.screen_rows(), term_rows), kCellRows,
                          std::max(kCellRows, std::min(kMaxCellRows, rows_read)));
    out.cells.resize(static_cast<size_t>(out.cols) * out.rows);
    for (int row = 0; row < out.rows; ++row) {
        for (int col = 0; col < out.cols; ++col) {
            const ScreenCell sc =
                col < r.columns && row < rows_read ? r.at(first_row + row, col) : ScreenCell{};
            TermCell& c = out.cells[row * out.cols + col];
            c.ch = sc.ch;
            c.bg = palette[r.background(sc)];
            c.fg = r.foreground_shows(sc) ? palette[r.foreground(sc)] : c.bg;
        }
    }
    out.unicode = r.fonts ? r.fonts->unicode[r.map_b] : nullptr;
    const int cursor_row = r.cursor_row - first_row;
    const bool cursor_shown =
        r.cursor_row >= 0 && cursor_row >= 0 && cursor_row < out.rows && r.cursor_col < out.cols;
    out.cursor_col = cursor_shown ? r.cursor_col : -1;
    out.cursor_row = cursor_shown ? cursor_row : -1;
}

void swap_for_ascii(TermScreen& s) {
    for (TermCell& c : s.cells) {
        const bool full = s.unicode && c.ch >= 0x80 ? s.unicode[c.ch] == U'\u2588' : c.ch == 0xDB;
        if (full) {
            c.ch = 0x20;
            c.bg = c.fg;
        } else if (c.ch == 0x08 || c.ch == 0x0A) {
            c.ch = c.ch == 0x08 ? 0x07 : 0x09;
            std::swap(c.fg, c.bg);
        }
    }
}

void encode_screen(TermView& v, int term_cols, int term_rows, const TermScreen& next,
                   std::string& out, int first_row) {
    first_row = std::clamp(first_row, 0, next.rows - 1);
    const int row_count = std::clamp(term_rows, 1, next.rows - first_row);
    const int width = next.cols;
    const int origin_col = term_cols > width ? (term_cols - width) / 2 : 0;
    const int origin_row =
        term_rows > row_count ? (term_rows - row_count) / 2 - first_row : -first_row;
    if (v.valid &&
        (v.shown.unicode != next.unicode || v.shown.cols != width || v.shown.rows != next.rows))
        v.valid = false; // other glyphs, or another size
    if (v.valid && (origin_col != v.origin_col || origin_row != v.origin_row ||
                    first_row != v.first_row || row_count != v.row_count))
        v.valid = false;
    if (v.valid && v.shown == next) return;
    const std::size_t begin = out.size();
    if (v.sync) out += seq::kSyncBegin;
    const std::size_t sync_end = out.size();
    bool hid_cursor = false;
    const auto hide_cursor = [&] {
        if (hid_cursor || !v.cursor_visible) return;
        out += seq::kCursorHide;
        v.cursor_visible = false;
        hid_cursor = true;
    };
    if (!v.valid) {
        out += seq::kCursorHide; // whatever the terminal did with it meanwhile
        v.cursor_visible = false;
        hid_cursor = true;
        clear_black(v, out);
        v.origin_col = origin_col;
        v.origin_row = origin_row;
        v.first_row = first_row;
        v.row_count = row_count;
    } else if (v.scroll_regions) {
        // Rows that moved up or down (the viewer's scroll) are moved by the terminal.
        if (const int shift = best_scroll(v, next, first_row, row_count)) {
            hide_cursor();
            scroll_rows(v, first_row, row_count, shift, out);
        }
    }
    const bool last_column_wraps = origin_col + width >= term_cols;
    bool wrote_cells = false;
    for (int row = first_row; row < first_row + row_count; ++row) {
        const int y = origin_row + row;
        for (int col = 0; col < width; ++col) {
            const TermCell& c = next.cells[row * width + col];
            if (v.valid && cells_look_same(v.shown.cells[row * width + col], c)) continue;
            hide_cursor();
            if (v.at_row == y && v.at_col >= origin_col && v.at_col < origin_col + col)
                rewrite_gap(v, next, row, v.at_col - origin_col, col, y, out);
            move_to(v, origin_col + col, y, out);
            set_pen(v, c, out);
            append_glyph(out, c.ch, v.ascii, next.unicode);
            wrote_cells = true;
            if (col == width - 1 && last_column_wraps) {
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
        if (!v.cursor_visible) out += seq::kCursorShow;
        v.cursor_visible = true;
    } else if (v.cursor_visible) {
        out += seq::kCursorHide;
        v.cursor_visible = false;
    }
    v.valid = true;
    v.shown = next;
    if (out.size() == sync_end) {
        out.resize(begin); // nothing but the synchronized-update mark: nothing to write
        return;
    }
    if (v.sync) out += seq::kSyncEnd;
}

void encode_message(TermView& v, int term_rows, const std::vector<std::string>& lines,
                    std::string& out) {
    out += seq::kPenReset;
    out += seq::kCursorHide;
    out += seq::kClearScreen;
    for (int row = 0; row < term_rows && row < static_cast<int>(lines.size()); ++row) {
        if (row > 0) out += "\x1b[" + std::to_string(row + 1) + "H";
        out += lines[static_cast<std::size_t>(row)];
    }
    v.valid = false;
    v.fg_valid = v.bg_valid = false;
    v.cursor_visible = false;
    v.at_col = v.at_row = -1;
}
