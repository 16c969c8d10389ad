// The screen as the terminal shows it: a frame of the Machine turned into 80×25 cells of glyph
// and terminal colours, and the bytes that bring the terminal from what it shows to a new
// screen, writing only the cells that changed. Pure: bytes out, no I/O.
#pragma once

#include "host/terminal/cells/colour_depth.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Frame;
struct ScreenReadout;

constexpr int kCellColumns = 80;
constexpr int kCellRows = 25;
// The rows a screen of short characters can have at most in cells (50 of 8 scan lines, and
// more for shorter ones, as far as a terminal has them).
constexpr int kMaxCellRows = 100;

struct TermCell {
    uint8_t ch = 0x20;       // code page 437 byte
    uint32_t fg = 0, bg = 0; // terminal colours (see terminal_colour)
    bool operator==(const TermCell&) const = default;
};

// A blank (00h, space, FFh) shows only its background, the full block (DBh) only its
// foreground: the other colour of such a cell is never written.
inline bool cell_shows_fg(uint8_t ch) {
    return ch != 0x00 && ch != 0x20 && ch != 0xFF;
}
inline bool cell_shows_bg(uint8_t ch) {
    return ch != 0xDB;
}
// The same glyph in the colours it shows.
bool cells_look_same(const TermCell& a, const TermCell& b);
// The colour of a cell the encoder does not know (no terminal colour has it).
constexpr uint32_t kUnknownColour = 0xFFFFFFFF;

struct TermScreen {
    // rows of cols cells: 80, or as many as a wider terminal shows of a logical line wider than
    // the screen (the extended view's wide pictures); 25 rows, or as many of a screen of more
    // rows (8×8 characters: 50) as a taller terminal has.
    int cols = kCellColumns, rows = kCellRows;
    std::vector<TermCell> cells = std::vector<TermCell>(kCellColumns * kCellRows);
    // The characters of the code page the screen's font was drawn for (a font of the catalogue
    // loaded into the character generator); null: code page 437.
    const char32_t* unicode = nullptr;
    int cursor_col = -1, cursor_row = -1; // -1: the cursor is not shown
    bool operator==(const TermScreen&) const = default;
};

// The cells of a frame: 25 rows from the start address, moved down one row when the preset row
// scan shows more of the next row than of the first; blinking foregrounds hidden in the off
// phase, or backgrounds 8-15 where blink is disabled (iCE); the cursor where the console shows
// it, unless its shape hides it.
// A terminal wider than 80 columns (term_cols) gets as many of a wider logical line, one taller
// than 25 rows (term_rows) as many of a screen of more rows.
void screen_from_frame(const Frame& f, ColourDepth depth, TermScreen& out,
                       int term_cols = kCellColumns, int term_rows = kCellRows);
void screen_from_readout(const ScreenReadout& r, ColourDepth depth, TermScreen& out,
                         int term_cols = kCellColumns, int term_rows = kCellRows);

// For a terminal written in plain ASCII: the glyphs that a swap of the colours shows as well as
// their look-alikes or better, swapped. The full block becomes a space in its foreground colour
// (exact), the inverse bullet and circle (08h, 0Ah) the bullet and circle in swapped colours.
void swap_for_ascii(TermScreen& s);

// What the terminal shows now, as far as the encoder has written it.
struct TermView {
    ColourDepth depth = ColourDepth::TrueColour;
    bool sync = true;   // each frame a synchronized update
    bool ascii = false; // glyphs as their ASCII look-alikes, not in UTF-8
    bool valid = false; // false: the terminal shows something else; repaint everything
    TermScreen shown;
    // Where the screen's first cell would be in the terminal (0-based; the row is above the
    // terminal's top when the screen's first row is not shown), and which rows are shown.
    int origin_col = 0, origin_row = 0;
    int first_row = 0, row_count = kCellRows;
    bool cursor_visible = false;
    bool fg_valid = false, bg_valid = false; // the pen's colours are known
    uint32_t pen_fg = 0, pen_bg = 0;
    int at_col = -1, at_row = -1; // the terminal's cursor position, -1 when not known
    // The terminal scrolls a region of rows (DECSTBM, with index and reverse index), as every
    // VT100 does: rows that moved are scrolled rather than written again.
    bool scroll_regions = true;
};

// Appends the bytes that make the terminal show next, and records it as shown: its rows from
// first_row, as many as the terminal has (a terminal of 24 rows shows 24 of the 25), centred.
// Only what changed is written: rows that moved are scrolled, colours set where they change,
// the cursor moved the shortest way. Nothing is appended when next is what is shown. A repaint
// (view not valid, or other rows shown) clears the terminal black first.
void encode_screen(TermView& v, int term_cols, int term_rows, const TermScreen& next,
                   std::string& out, int first_row = 0);
// Appends the bytes that clear the terminal and show a message, a line a row from the top, as
// many lines as it has rows (each line fitted to its width beforehand).
void encode_message(TermView& v, int term_rows, const std::vector<std::string>& lines,
                    std::string& out);
