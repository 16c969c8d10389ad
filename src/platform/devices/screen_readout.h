// What the monitor shows for a frame, read once from text memory, the CRTC's start address,
// preset row scan and cursor, the blink phase and the DAC: the rows of cells the scan-out
// passes, the scan line the first of them starts at, and the 16 text colours as 8-bit RGB.
// Every frontend and the renderer read the screen through it.
#pragma once

#include <array>
#include <cstdint>

struct Frame;

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
// The rows the scan-out can pass: a preset row scan above 0 cuts the first row and lets the top
// of a 26th show below.
constexpr int kScanRows = kScreenRows + 1;
constexpr uint32_t kTextCells = 16384; // the 32 KiB of text memory; addresses wrap within them
constexpr int kRowScanLines = 16;      // the maximum scan line of mode 3, plus one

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
    // The 26 rows from the start address, as the text memory holds them (attribute bit 7 kept).
    std::array<ScreenCell, kScanRows * kScreenColumns> cells{};
    uint32_t start_address = 0; // the cell address of cells[0]
    int first_line = 0; // the scan line of row 0 at the top of the screen (the preset, 0-31)
    std::array<uint32_t, 16> palette{}; // the text colours through the palette registers, XRGB
    bool blinks = false;                // some cell of the 26 rows has attribute bit 7
    bool blink_visible = true; // blinking foregrounds show in this frame (always, when none blink)
    // The cursor among the 26 rows, -1 where it is off them or its shape hides it.
    int cursor_row = -1, cursor_col = -1;
    int cursor_first = 0, cursor_last = 0; // its scan lines (0-31)
    bool cursor_flash_on = false;          // in its on phase (false where it is not shown)
    bool operator==(const ScreenReadout&) const = default;

    const ScreenCell& at(int row, int col) const { return cells[row * kScreenColumns + col]; }
    // Whether the cell's foreground shows in this frame's blink phase.
    bool foreground_shows(const ScreenCell& c) const { return !(c.attr & 0x80) || blink_visible; }
    // The character row nearest to the top of the screen: the next one once the preset shows
    // more of it than of the first (preset 8-15).
    int nearest_row() const { return first_line >= 8 && first_line < kRowScanLines ? 1 : 0; }
};

// Reads the frame. Two frames with equal read-outs look the same on the monitor.
void screen_readout(const Frame& f, ScreenReadout& out);
// The 16 text colours of a DAC, as XRGB.
std::array<uint32_t, 16> text_palette(const uint8_t* dac);
