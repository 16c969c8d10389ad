// The RGB renderer: a frame of the text screen as the VGA shows it, 720×400 pixels of XRGB8888.
// The window, the tools and the reference frames of tests all draw through it.
#pragma once

#include "platform/devices/screen_readout.h"
#include "render/vga_font.h"

#include <array>
#include <cstdint>
#include <vector>

struct Frame;

constexpr int kScreenWidth = 80 * kGlyphWidth;   // 720
constexpr int kScreenHeight = 25 * kGlyphHeight; // 400

// Draws the frame into pixels (kScreenWidth × kScreenHeight): 25 rows of 16 scan lines from the
// start address, the first cut by the preset row scan and the 26th showing below; blinking
// foregrounds in the frame's blink phase; the hardware cursor when it is on and on screen.
void render_frame(const Frame& f, const VgaFont& font, uint32_t* pixels);
// The same from a frame's read-out.
void render_readout(const ScreenReadout& r, const VgaFont& font, uint32_t* pixels);

// Draws rows of 80 cells of text memory (32 KiB), the first row at the cell address first_cell
// (addresses wrap within the 16384 cells), in the given colours and blink phase, without the
// cursor: 720 × rows*16 pixels into out.
void render_text_rows(const uint8_t* text, uint32_t first_cell, int rows,
                      const std::array<uint32_t, 16>& palette, bool blink_visible,
                      const VgaFont& font, std::vector<uint32_t>& out);

// Draws rows×80 cells (character, attribute) in the default palette, blinking cells in their
// visible phase and no cursor: 720 × rows*16 pixels into out.
void render_cells(const uint8_t* cells, int rows, const VgaFont& font, std::vector<uint32_t>& out);
// The 16 colours of the default palette, in which render_cells and render_cells_nibbles draw.
const std::array<uint32_t, 16>& default_text_palette();

// Each glyph's scan lines as masks of its nine pixels, four bits a pixel (the first pixel in bits
// 35-32), for drawing cells as 4-bit rows: made once for a font.
struct NibbleGlyphs {
    uint64_t line[256][kGlyphHeight];
};
void nibble_glyphs(const VgaFont& font, NibbleGlyphs& out);

// The same as render_cells as a 4-bit image in the default palette, two pixels a byte with the
// left one in the high nibble, as PNG palette images store them: rows*16 scan lines of 360 bytes
// into packed.
void render_cells_nibbles(const uint8_t* cells, int rows, const NibbleGlyphs& glyphs,
                          uint8_t* packed);
