// A small model of a terminal for tests of what the terminal frontend writes: cursor placement
// (absolute, forward, to a next line's start), colours (24-bit, 256 and 16), clearing, cursor
// visibility, UTF-8 glyphs with pending wrap, and scrolling: a scroll region (DECSTBM), index and
// reverse index at its margins, scroll up and down (SU, SD), lines scrolled in filled with the
// background. Any control byte other than ESC is noted as a fault.
#pragma once

#include "host/terminal/cells/cell_diff.h"
#include "pc/runtime/cp437.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

struct ModelCell {
    char32_t glyph = ' ';
    uint32_t fg = 0xFFFFFFFF, bg = 0xFFFFFFFF; // 0xFFFFFFFF: the terminal's default colour
};

struct ScreenModel {
    int cols, rows;
    ColourDepth depth;
    std::vector<ModelCell> cells;
    int x = 0, y = 0;
    bool pending_wrap = false;
    bool cursor_visible = true;
    uint32_t fg = 0xFFFFFFFF, bg = 0xFFFFFFFF;
    int top = 0, bottom;   // the scroll region's first and last row
    int control_bytes = 0; // bytes below 20h other than ESC, and DEL
    int bad_sequences = 0; // sequences the model does not know
    int scrolls = 0;       // lines scrolled

    ScreenModel(int c, int r, ColourDepth d)
        : cols(c), rows(r), depth(d), cells(c * r), bottom(r - 1) {}
    ModelCell& at(int col, int row) { return cells[row * cols + col]; }

    void feed(std::string_view s) {
        for (std::size_t i = 0; i < s.size();) {
            const uint8_t b = static_cast<uint8_t>(s[i]);
            if (b == 0x1B) {
                i = sequence(s, i);
            } else if (b < 0x20 || b == 0x7F) {
                ++control_bytes;
                ++i;
            } else {
                std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
                char32_t c = n == 1 ? b : b & (0x7F >> n);
                for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
                    c = c << 6 | (static_cast<uint8_t>(s[i + k]) & 0x3F);
                put(c);
                i += n;
            }
        }
    }

  private:
    void put(char32_t c) {
        if (pending_wrap) {
            x = 0;
            if (y < rows - 1) ++y;
            pending_wrap = false;
        }
        ModelCell& cell = at(x, y);
        cell.glyph = c;
        cell.fg = fg;
        cell.bg = bg;
        if (x == cols - 1) {
            pending_wrap = true;
        } else {
            ++x;
        }
    }

    // The region's lines move up by n (down for n < 0); those scrolled in are blank.
    void scroll(int n) {
        scrolls += n < 0 ? -n : n;
        for (int k = 0; k < (n < 0 ? -n : n); ++k) {
            for (int r = n > 0 ? top : bottom; n > 0 ? r < bottom : r > top; r += n > 0 ? 1 : -1)
                for (int c = 0; c < cols; ++c) at(c, r) = at(c, r + (n > 0 ? 1 : -1));
            for (int c = 0; c < cols; ++c) at(c, n > 0 ? bottom : top) = ModelCell{' ', fg, bg};
        }
    }

    std::size_t sequence(std::string_view s, std::size_t i) {
        if (i + 1 < s.size() && (s[i + 1] == 'D' || s[i + 1] == 'M')) { // index, reverse index
            pending_wrap = false;
            if (s[i + 1] == 'D') {
                if (y == bottom)
                    scroll(1);
                else if (y < rows - 1)
                    ++y;
            } else {
                if (y == top)
                    scroll(-1);
                else if (y > 0)
                    --y;
            }
            return i + 2;
        }
        if (i + 1 >= s.size() || s[i + 1] != '[') {
            ++bad_sequences;
            return i + 1;
        }
        std::size_t j = i + 2;
        bool priv = j < s.size() && s[j] == '?';
        if (priv) ++j;
        std::vector<int> p(1, 0);
        for (; j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';'); ++j) {
            if (s[j] == ';') {
                p.push_back(0);
            } else {
                p.back() = p.back() * 10 + (s[j] - '0');
            }
        }
        if (j >= s.size()) {
            ++bad_sequences;
            return j;
        }
        const char final = s[j];
        if (priv && (final == 'h' || final == 'l')) {
            if (p[0] == 25) cursor_visible = final == 'h';
        } else if (!priv && final == 'H') {
            y = std::min(std::max(1, p[0]), rows) - 1;
            x = p.size() > 1 ? std::min(std::max(1, p[1]), cols) - 1 : 0;
            pending_wrap = false;
        } else if (!priv && final == 'C') {
            x = std::min(x + std::max(1, p[0]), cols - 1);
            pending_wrap = false;
        } else if (!priv && final == 'E') {
            y = std::min(y + std::max(1, p[0]), rows - 1);
            x = 0;
            pending_wrap = false;
        } else if (!priv && final == 'r') {
            const int t = std::max(1, p[0]), b = p.size() > 1 && p[1] ? p[1] : rows;
            if (t < b && b <= rows) {
                top = t - 1;
                bottom = b - 1;
            }
            x = y = 0;
            pending_wrap = false;
        } else if (!priv && (final == 'S' || final == 'T')) {
            scroll(final == 'S' ? std::max(1, p[0]) : -std::max(1, p[0]));
        } else if (!priv && final == 'J' && p[0] == 2) {
            for (ModelCell& c : cells) c = ModelCell{' ', fg, bg};
        } else if (!priv && final == 'm') {
            sgr(p);
        } else {
            ++bad_sequences;
        }
        return j + 1;
    }

    void sgr(const std::vector<int>& p) {
        for (std::size_t k = 0; k < p.size(); ++k) {
            const int v = p[k];
            if (v == 0) {
                fg = bg = 0xFFFFFFFF;
            } else if ((v == 38 || v == 48) && k + 1 < p.size()) {
                uint32_t c = 0;
                if (p[k + 1] == 2 && k + 4 < p.size()) {
                    c = static_cast<uint32_t>(p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]);
                    k += 4;
                } else if (p[k + 1] == 5 && k + 2 < p.size()) {
                    c = static_cast<uint32_t>(p[k + 2]);
                    k += 2;
                }
                (v == 38 ? fg : bg) = c;
            } else if (v >= 30 && v <= 37) {
                fg = static_cast<uint32_t>(v - 30);
            } else if (v >= 90 && v <= 97) {
                fg = static_cast<uint32_t>(v - 90 + 8);
            } else if (v >= 40 && v <= 47) {
                bg = static_cast<uint32_t>(v - 40);
            } else if (v >= 100 && v <= 107) {
                bg = static_cast<uint32_t>(v - 100 + 8);
            } else {
                ++bad_sequences;
            }
        }
    }
};

// Whether the model shows the screen's rows from first_row (as many as `rows`) at the given
// origin (of that first row): every glyph (byte 00h as a blank) in the colours it shows (a blank
// shows no foreground, the full block no background), and the cursor where the screen has it.
inline bool model_shows(ScreenModel& m, const TermScreen& s, int origin_col, int origin_row,
                        int first_row = 0, int rows = kCellRows) {
    for (int row = first_row; row < first_row + rows; ++row) {
        for (int col = 0; col < s.cols; ++col) {
            const TermCell& want = s.cells[row * s.cols + col];
            const ModelCell& got = m.at(origin_col + col, origin_row + row - first_row);
            const char32_t glyph = want.ch == 0 ? U' ' : kCp437ToUnicode[want.ch];
            const bool blank = glyph == U' ' || glyph == U'\u00A0', full = glyph == U'\u2588';
            if (got.glyph != glyph || (!blank && got.fg != want.fg) ||
                (!full && got.bg != want.bg)) {
                std::fprintf(stderr, "cell %d,%d: got %x %x/%x want %x %x/%x\n", col, row,
                             (unsigned)got.glyph, got.fg, got.bg, (unsigned)glyph, want.fg,
                             want.bg);
                return false;
            }
        }
    }
    if (s.cursor_col < 0 || s.cursor_row < first_row || s.cursor_row >= first_row + rows)
        return !m.cursor_visible;
    return m.cursor_visible && m.x == origin_col + s.cursor_col &&
           m.y == origin_row + s.cursor_row - first_row && !m.pending_wrap;
}
