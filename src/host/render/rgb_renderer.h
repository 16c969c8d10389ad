// The RGB renderer: a frame of the text screen as the VGA shows it, 720×400 pixels of XRGB8888.
// The window, the tools and the reference frames of tests all draw through it.
#pragma once

#include "host/render/vga_font.h"
#include "pc/devices/screen_readout.h"
#include "program/fonts/font_catalogue.h"

#include <array>
#include <cstdint>
#include <vector>

struct Frame;

constexpr int kScreenWidth = 80 * kGlyphWidth;   // 720
constexpr int kScreenHeight = 25 * kGlyphHeight; // 400

// Draws the frame into pixels (kScreenWidth × kScreenHeight in mode 3; the read-out's
// pixel_width() × kScreenHeight in general, 640 wide with 8-dot characters): 25 rows of 16 scan
// lines from the start address (or as many of the character height as fill the screen), the
// first cut by the preset row scan and the next showing below; blinking foregrounds in the
// frame's blink phase, or bright backgrounds where blink is disabled; the logical line's cells
// shifted left by the pixel panning; the glyphs of the character generator's maps; the
// hardware cursor when it is on and on screen.
void render_frame(const Frame& f, const VgaFont& font, uint32_t* pixels);
// The same from a frame's read-out.
void render_readout(const ScreenReadout& r, const VgaFont& font, uint32_t* pixels);
// Whether the read-out is in mode 3's shape (80 cells of 9×16 in a logical line of 80, 400
// lines, the ROM font, blink, no panning, 32 KiB of text), which render_text_rows draws too.
bool render_mode3(const ScreenReadout& r);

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
    uint16_t changes[256]; // bit n: line n differs from line n-1
};
void nibble_glyphs(const VgaFont& font, NibbleGlyphs& out);

// The same as render_cells as a 4-bit image in the default palette, two pixels a byte with the
// left one in the high nibble, as PNG palette images store them: rows*16 scan lines of 360 bytes
// into packed.
void render_cells_nibbles(const uint8_t* cells, int rows, const NibbleGlyphs& glyphs,
                          uint8_t* packed);

// How cells are drawn outside a frame (the render tool, tests): rows of `columns` cells, iCE
// (attribute bit 7 a bright background, not blink), characters of 8 or 9 dots (the ninth as the
// VGA's line graphics), a font of the catalogue (null: the VGA font given, 16 lines), and the
// CRT's aspect: stretched, the scan lines spread down as the 4:3 monitor shows 400 of them over
// the height of 540 square pixels (a SAUCE aspect of "legacy"); else square pixels.
struct CellStyle {
    int columns = kScreenColumns;
    bool ice = false;
    int glyph_width = kGlyphWidth;
    const CatalogueFont* font = nullptr;
    bool stretch = false;
    int width() const { return columns * glyph_width; }
    int line_height() const;
    // The image's height for rows of cells, and the scan line its row y shows.
    int height(int rows) const;
    int source_line(int y) const { return stretch ? y * 400 / 540 : y; }
};
// rows × columns cells in the default palette (blinking cells in their visible phase) as
// width() × height(rows) pixels into out.
void render_cells_styled(const uint8_t* cells, int rows, const CellStyle& style,
                         const VgaFont& font, std::vector<uint32_t>& out);
// The same as a 4-bit image: height(rows) rows of png_nibble_stride(width()) bytes into packed.
void render_cells_nibbles_styled(const uint8_t* cells, int rows, const CellStyle& style,
                                 const VgaFont& font, uint8_t* packed, uint32_t (&palette)[16]);
// One row of cells in colours of their own: `colours` holds each cell's foreground and then its
// background as 0xRRGGBB. line_height() scan lines of width() pixels, three bytes a pixel (red,
// green, blue), into rgb; the style's iCE and stretch play no part.
void render_cell_row_rgb_styled(const uint8_t* cells, const uint32_t* colours,
                                const CellStyle& style, const VgaFont& font, uint8_t* rgb);
