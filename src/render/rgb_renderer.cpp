// The RGB renderer: the screen's read-out and the font to pixels, as the VGA scans them.
#include "render/rgb_renderer.h"

#include "platform/devices/dac.h"
#include "platform/frame.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// The 16 text colours as XRGB pixels.
struct Palette {
    uint32_t colour[16];
};

Palette xrgb_palette(const std::array<uint32_t, 16>& colours) {
    Palette p;
    for (int i = 0; i < 16; ++i) p.colour[i] = colours[i];
    return p;
}

// The nine pixels of one scan line of a glyph: the font gives columns 0-7; the ninth repeats
// the eighth for the line-drawing characters C0h-DFh and is blank for all others.
inline uint16_t glyph_line(const VgaFont& font, uint8_t ch, int line) {
    if (line >= kGlyphHeight) return 0; // row scan 16-31 (a preset above 15) shows no font data
    uint16_t bits = font.glyphs[ch][line] & 0xFF;
    if (ch >= 0xC0 && ch <= 0xDF) bits |= static_cast<uint16_t>((bits >> 7) & 1) << 8;
    return bits;
}

inline void draw_cell_line(uint32_t* dst, uint16_t bits, uint32_t fg, uint32_t bg) {
    for (int x = 0; x < kGlyphWidth; ++x) dst[x] = (bits >> x) & 1 ? fg : bg;
}

// One scan line of one character row of 80 cells.
void draw_scan_line(const ScreenCell* cells, int line, const Palette& pal, bool blink_visible,
                    int cursor_col, const VgaFont& font, uint32_t* dst) {
    for (int col = 0; col < kScreenColumns; ++col, dst += kGlyphWidth) {
        const ScreenCell c = cells[col];
        const uint32_t fg = pal.colour[c.attr & 0x0F];
        const uint32_t bg = pal.colour[(c.attr >> 4) & 0x07];
        uint16_t bits = glyph_line(font, c.ch, line);
        if ((c.attr & 0x80) && !blink_visible) bits = 0;
        if (col == cursor_col) bits = 0x1FF;
        draw_cell_line(dst, bits, fg, bg);
    }
}

} // namespace

void render_frame(const Frame& f, const VgaFont& font, uint32_t* pixels) {
    ScreenReadout r;
    screen_readout(f, r);
    render_readout(r, font, pixels);
}

void render_readout(const ScreenReadout& r, const VgaFont& font, uint32_t* pixels) {
    const Palette pal = xrgb_palette(r.palette);
    const int cursor_row = r.cursor_flash_on ? r.cursor_row : -1;
    // The row scan counter starts at the preset row scan (5 bits) and moves to the next
    // character row after scan line 15, the maximum scan line of mode 3.
    int row = 0, line = r.first_line;
    for (int y = 0; y < kScreenHeight; ++y) {
        const bool cursor_here =
            row == cursor_row && line >= r.cursor_first && line <= r.cursor_last;
        draw_scan_line(&r.at(row, 0), line, pal, r.blink_visible, cursor_here ? r.cursor_col : -1,
                       font, pixels + y * kScreenWidth);
        if (line == kRowScanLines - 1) {
            line = 0;
            ++row;
        } else {
            line = (line + 1) & 0x1F;
        }
    }
}

void render_text_rows(const uint8_t* text, uint32_t first_cell, int rows,
                      const std::array<uint32_t, 16>& palette, bool blink_visible,
                      const VgaFont& font, std::vector<uint32_t>& out) {
    if (rows < 0) rows = 0;
    out.resize(static_cast<size_t>(kScreenWidth) * static_cast<size_t>(rows) * kGlyphHeight);
    const Palette pal = xrgb_palette(palette);
    ScreenCell row_cells[kScreenColumns];
    for (int row = 0; row < rows; ++row) {
        const uint32_t row_start = first_cell + static_cast<uint32_t>(row) * kScreenColumns;
        for (int col = 0; col < kScreenColumns; ++col) {
            const uint8_t* cell = text + text_cell_offset(row_start + static_cast<uint32_t>(col));
            row_cells[col] = {cell[0], cell[1]};
        }
        for (int line = 0; line < kGlyphHeight; ++line) {
            uint32_t* dst = out.data() + (static_cast<size_t>(row) * kGlyphHeight + line) *
                                             static_cast<size_t>(kScreenWidth);
            draw_scan_line(row_cells, line, pal, blink_visible, -1, font, dst);
        }
    }
}

void draw_cells(const uint8_t* cells, int rows, const VgaFont& font, const Palette& pal,
                std::vector<uint32_t>& out) {
    if (rows < 0) rows = 0;
    out.assign(static_cast<size_t>(kScreenWidth) * static_cast<size_t>(rows) * kGlyphHeight, 0);
    ScreenCell row_cells[kScreenColumns];
    for (int row = 0; row < rows; ++row) {
        const uint8_t* text = cells + static_cast<size_t>(row) * kScreenColumns * 2;
        for (int col = 0; col < kScreenColumns; ++col)
            row_cells[col] = {text[col * 2], text[col * 2 + 1]};
        for (int line = 0; line < kGlyphHeight; ++line) {
            uint32_t* dst = out.data() + (static_cast<size_t>(row) * kGlyphHeight + line) *
                                             static_cast<size_t>(kScreenWidth);
            draw_scan_line(row_cells, line, pal, true, -1, font, dst);
        }
    }
}

const std::array<uint32_t, 16>& default_text_palette() {
    static const std::array<uint32_t, 16> palette = [] {
        Dac dac;
        dac_default(dac);
        return text_palette(dac.rgb.data());
    }();
    return palette;
}

void render_cells(const uint8_t* cells, int rows, const VgaFont& font, std::vector<uint32_t>& out) {
    draw_cells(cells, rows, font, xrgb_palette(default_text_palette()), out);
}

void nibble_glyphs(const VgaFont& font, NibbleGlyphs& out) {
    for (int ch = 0; ch < 256; ++ch)
        for (int line = 0; line < kGlyphHeight; ++line) {
            const uint16_t bits = glyph_line(font, static_cast<uint8_t>(ch), line);
            uint64_t mask = 0;
            for (int x = 0; x < kGlyphWidth; ++x)
                if (bits >> x & 1) mask |= uint64_t{0xF} << (32 - 4 * x);
            out.line[ch][line] = mask;
        }
}

void render_cells_nibbles(const uint8_t* cells, int rows, const NibbleGlyphs& glyphs,
                          uint8_t* packed) {
    constexpr uint64_t kNine = 0xFFFFFFFFFull;       // nine pixels of 4 bits
    constexpr uint64_t kEveryPixel = 0x111111111ull; // a colour number in each of them
    static_assert(kScreenColumns % 2 == 0 && kGlyphWidth == 9);
    static_assert(std::endian::native == std::endian::little);
    for (int row = 0; row < rows; ++row) {
        const uint8_t* text = cells + static_cast<size_t>(row) * kScreenColumns * 2;
        for (int line = 0; line < kGlyphHeight; ++line) {
            // Two cells are 72 bits: nine bytes, written as a big-endian word and a byte.
            for (int col = 0; col < kScreenColumns; col += 2, packed += 9) {
                uint64_t two[2];
                for (int i = 0; i < 2; ++i) {
                    const uint8_t ch = text[(col + i) * 2], attr = text[(col + i) * 2 + 1];
                    const uint64_t mask = glyphs.line[ch][line];
                    two[i] = (mask & (attr & 0x0Fu) * kEveryPixel) |
                             (~mask & kNine & (attr >> 4 & 0x07u) * kEveryPixel);
                }
                const uint64_t high = __builtin_bswap64(two[0] << 28 | two[1] >> 8);
                std::memcpy(packed, &high, 8);
                packed[8] = static_cast<uint8_t>(two[1]);
            }
        }
    }
}
