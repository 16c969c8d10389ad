// What the monitor shows for a frame, read once from text memory, the CRTC's start address,
// preset row scan and byte panning, offset (in words or doublewords), maximum scan line and cursor,
// the attribute controller's mode control and pixel panning, the sequencer's dot clock and
// character maps, the blink phase and the DAC: the rows of cells the scan-out passes, the scan line
// the first of them starts at, and the 16 text colours as 8-bit RGB. Every frontend and the
// renderer read the screen through it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct Frame;
struct CharacterMaps;

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
// The rows the scan-out can pass: a preset row scan above 0 cuts the first row and lets the top
// of a 26th show below.
constexpr int kScanRows = kScreenRows + 1;
constexpr uint32_t kTextCells = 16384;     // the 32 KiB of text memory; addresses wrap within them
constexpr uint32_t kWideTextCells = 65536; // all 128 KiB, in memory map 00
constexpr int kRowScanLines = 16;          // the maximum scan line of mode 3, plus one
constexpr int kDisplayScanLines = 400;     // the scan lines of mode 3's frame

// A DAC entry's 6-bit components scaled to 8 bits (v * 255 / 63, rounded to nearest), as XRGB.
uint32_t dac_to_xrgb(const uint8_t* rgb);
// The text memory cell at a cell address, which wraps within the 16384 cells.
inline uint32_t text_cell_offset(uint32_t cell_address) {
    return (cell_address & (kTextCells - 1)) * 2;
}

struct ScreenCell {
    uint8_t ch = 0x20, attr = 0x07;
    bool operator==(const ScreenCell&) const = default;
};

struct ScreenReadout {
    // rows × columns cells from the start address, row after row, as the text memory holds
    // them (attribute bit 7 kept). A row is the logical line's first `columns` cells: the 80 of
    // the screen (81 when panned, for the cell that comes in at the right), or more where a
    // reader asked for more and the logical line has them.
    std::vector<ScreenCell> cells;
    int rows = kScanRows, columns = kScreenColumns;
    uint32_t start_address = 0; // the cell address of cells[0]
    int first_line = 0; // the scan line of row 0 at the top of the screen (the preset, 0-31)
    std::array<uint32_t, 16> palette{}; // the text colours through the palette registers, XRGB
    bool blinks = false;                // some cell on screen has attribute bit 7, and it blinks
    bool blink_visible = true; // blinking foregrounds show in this frame (always, when none blink)
    // The cursor among the rows, -1 where it is off them or its shape hides it.
    int cursor_row = -1, cursor_col = -1;
    int cursor_first = 0, cursor_last = 0; // its scan lines (0-31)
    bool cursor_flash_on = false;          // in its on phase (false where it is not shown)

    // The screen's shape: characters a line (CRTC 01h), their dots (the sequencer's clocking
    // mode) and scan lines (CRTC 09h), the scan lines shown (CRTC 12h), the cells of a logical
    // line (CRTC 13h), and the dots the picture is shifted left (attribute controller 13h).
    int screen_columns = kScreenColumns;
    int glyph_width = 9, glyph_height = kRowScanLines;
    int screen_lines = kDisplayScanLines;
    int line_cells = kScreenColumns;
    int pan = 0;
    bool wide_memory = false;  // memory map 00: cell addresses wrap within 65536, not 16384
    bool ice = false;          // mode control bit 3 clear: bit 7 selects backgrounds 8-15
    bool line_graphics = true; // mode control bit 2: the ninth dot of C0h-DFh repeats the eighth
    int map_a = 0, map_b = 0;  // the character maps for attribute bit 3 set and clear
    std::shared_ptr<const CharacterMaps> fonts; // null: the ROM's 8×16 font in map 0

    bool operator==(const ScreenReadout&) const = default;

    const ScreenCell& at(int row, int col) const { return cells[row * columns + col]; }
    // Whether the cell's foreground shows in this frame's blink phase.
    bool foreground_shows(const ScreenCell& c) const {
        return ice || !(c.attr & 0x80) || blink_visible;
    }
    // The text colours (0-15) of a cell: with 512 characters, attribute bit 3 picks the font
    // and the foreground has 8 colours; in iCE the background has 16.
    int foreground(const ScreenCell& c) const { return c.attr & (map_a != map_b ? 0x07 : 0x0F); }
    int background(const ScreenCell& c) const { return c.attr >> 4 & (ice ? 0x0F : 0x07); }
    // The character row nearest to the top of the screen: the next one once the preset shows
    // more of it than of the first (preset 8-15 with 16 scan lines).
    int nearest_row() const {
        return first_line * 2 >= glyph_height && first_line < glyph_height ? 1 : 0;
    }
    // The rows that fill the screen: 25, or 50 of 8 scan lines.
    int screen_rows() const { return screen_lines / glyph_height; }
    // The width of the picture in pixels: 720, or 640 with 8-dot characters.
    int pixel_width() const { return screen_columns * glyph_width; }
};

// Reads the frame. Two frames with equal read-outs look the same on the monitor. A reader that
// shows more than 80 columns (a wide terminal) asks for up to min_columns cells a row; it gets
// them where the logical line is that wide.
void screen_readout(const Frame& f, ScreenReadout& out, int min_columns = 0);
// The 16 text colours of a DAC, as XRGB.
std::array<uint32_t, 16> text_palette(const uint8_t* dac);
// The same through the given palette registers.
std::array<uint32_t, 16> text_palette(const uint8_t* dac, const uint8_t* palette_registers);
