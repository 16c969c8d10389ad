// The RGB renderer: the screen's read-out and the font to pixels, as the VGA scans them.
#include "host/render/rgb_renderer.h"

#include "host/render/png_writer.h"
#include "pc/devices/character_generator.h"
#include "pc/devices/dac.h"
#include "pc/frame.h"

#include <algorithm>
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

// Mode 3's shape apart from where its cells come from: the renderer's own fast path draws it.
bool mode3_shape(const ScreenReadout& r) {
    return r.screen_columns == kScreenColumns && r.glyph_width == kGlyphWidth &&
           r.glyph_height == kRowScanLines && r.screen_lines == kScreenHeight && r.pan == 0 &&
           !r.ice && r.line_graphics && !r.fonts && r.map_a == 0 && r.map_b == 0;
}

// The eight dots of a byte of plane 2 (leftmost in bit 7) as the glyph lines of VgaFont hold
// them (leftmost in bit 0).
const std::array<uint8_t, 256> kReversed = [] {
    std::array<uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int x = 0; x < 8; ++x)
            if (b >> (7 - x) & 1) t[b] |= static_cast<uint8_t>(1 << x);
    return t;
}();

// The dots of one scan line of a cell under the registers of a read-out: from the character
// generator's maps (attribute bit 3 choosing between map A and map B), or the ROM font; the
// ninth dot as line graphics enable says.
uint16_t shaped_glyph_line(const ScreenReadout& r, const VgaFont& font, ScreenCell c, int line) {
    uint16_t bits;
    if (r.fonts) {
        const int map = c.attr & 0x08 ? r.map_a : r.map_b;
        bits = kReversed[r.fonts->plane[character_map_offset(map) + c.ch * kCharacterBytes +
                                        (line & (kCharacterBytes - 1))]];
    } else {
        bits = line < kGlyphHeight ? font.glyphs[c.ch][line] & 0xFF : 0;
    }
    if (r.glyph_width == 9 && r.line_graphics && c.ch >= 0xC0 && c.ch <= 0xDF)
        bits |= static_cast<uint16_t>((bits >> 7) & 1) << 8;
    return bits;
}

// One scan line of a character row in any shape: its cells drawn from the left edge of the
// logical line's window, then shifted left by the panning.
void draw_shaped_scan_line(const ScreenReadout& r, const Palette& pal, int row, int line,
                           int cursor_col, const VgaFont& font, uint32_t* dst) {
    uint32_t wide[(kScreenColumns + 1) * kGlyphWidth];
    const int cells = r.screen_columns + (r.pan ? 1 : 0);
    const int w = r.glyph_width;
    for (int col = 0; col < cells; ++col) {
        const ScreenCell c = r.at(row, col);
        const uint32_t fg = pal.colour[r.foreground(c)];
        const uint32_t bg = pal.colour[r.background(c)];
        uint16_t bits = shaped_glyph_line(r, font, c, line);
        if (!r.foreground_shows(c)) bits = 0;
        if (col == cursor_col) bits = 0x1FF;
        for (int x = 0; x < w; ++x) wide[col * w + x] = (bits >> x) & 1 ? fg : bg;
    }
    std::copy_n(wide + r.pan, r.pixel_width(), dst);
}

} // namespace

void render_frame(const Frame& f, const VgaFont& font, uint32_t* pixels) {
    ScreenReadout r;
    screen_readout(f, r);
    render_readout(r, font, pixels);
}

bool render_mode3(const ScreenReadout& r) {
    return mode3_shape(r) && r.line_cells == kScreenColumns && !r.wide_memory;
}

void render_readout(const ScreenReadout& r, const VgaFont& font, uint32_t* pixels) {
    const Palette pal = xrgb_palette(r.palette);
    const int cursor_row = r.cursor_flash_on ? r.cursor_row : -1;
    const bool mode3 = mode3_shape(r);
    const int width = r.pixel_width();
    // The row scan counter starts at the preset row scan (5 bits) and moves to the next
    // character row after the maximum scan line (15 in mode 3). Below the vertical display end
    // the screen is black.
    int row = 0, line = r.first_line;
    for (int y = 0; y < kScreenHeight; ++y) {
        uint32_t* dst = pixels + y * width;
        if (y >= r.screen_lines || row >= r.rows) {
            std::fill_n(dst, width, 0u);
            continue;
        }
        const bool cursor_here =
            row == cursor_row && line >= r.cursor_first && line <= r.cursor_last;
        const int cursor_col = cursor_here ? r.cursor_col : -1;
        if (mode3)
            draw_scan_line(&r.at(row, 0), line, pal, r.blink_visible, cursor_col, font, dst);
        else
            draw_shaped_scan_line(r, pal, row, line, cursor_col, font, dst);
        if (line == r.glyph_height - 1) {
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
    // Each of the 512 lines of nine dots as its mask, made once: every worker of the render tool
    // makes the glyphs of its own.
    static const std::array<uint64_t, 512> kMasks = [] {
        std::array<uint64_t, 512> t{};
        for (int bits = 0; bits < 512; ++bits)
            for (int x = 0; x < kGlyphWidth; ++x)
                if (bits >> x & 1) t[bits] |= uint64_t{0xF} << (32 - 4 * x);
        return t;
    }();
    for (int ch = 0; ch < 256; ++ch) {
        out.changes[ch] = 0;
        for (int line = 0; line < kGlyphHeight; ++line) {
            out.line[ch][line] = kMasks[glyph_line(font, static_cast<uint8_t>(ch), line)];
            if (line > 0 && out.line[ch][line] != out.line[ch][line - 1])
                out.changes[ch] |= static_cast<uint16_t>(1u << line);
        }
    }
}

void render_cells_nibbles(const uint8_t* cells, int rows, const NibbleGlyphs& glyphs,
                          uint8_t* packed) {
    constexpr uint64_t kNine = 0xFFFFFFFFFull;       // nine pixels of 4 bits
    constexpr uint64_t kEveryPixel = 0x111111111ull; // a colour number in each of them
    constexpr size_t kStride = kScreenColumns * kGlyphWidth / 2;
    static_assert(kScreenColumns % 2 == 0 && kGlyphWidth == 9);
    static_assert(std::endian::native == std::endian::little);
    for (int row = 0; row < rows; ++row) {
        const uint8_t* text = cells + static_cast<size_t>(row) * kScreenColumns * 2;
        // The row's cells once: each glyph's lines, its colours in every pixel, and the lines
        // where some cell of two colours changes from the line above.
        const uint64_t* glyph[kScreenColumns];
        uint64_t fg[kScreenColumns], bg[kScreenColumns];
        unsigned changes = 0;
        for (int col = 0; col < kScreenColumns; ++col) {
            const uint8_t ch = text[col * 2], attr = text[col * 2 + 1];
            glyph[col] = glyphs.line[ch];
            fg[col] = (attr & 0x0Fu) * kEveryPixel;
            bg[col] = (attr >> 4 & 0x07u) * kEveryPixel & kNine;
            if (fg[col] != bg[col]) changes |= glyphs.changes[ch];
        }
        for (int line = 0; line < kGlyphHeight; ++line) {
            // A scan line like the one above it is a copy of it: text has many.
            if (line > 0 && !(changes >> line & 1)) {
                std::memcpy(packed, packed - kStride, kStride);
                packed += kStride;
                continue;
            }
            // Two cells are 72 bits: nine bytes, written as a big-endian word and a byte.
            for (int col = 0; col < kScreenColumns; col += 2, packed += 9) {
                uint64_t two[2];
                for (int i = 0; i < 2; ++i) {
                    const uint64_t mask = glyph[col + i][line];
                    two[i] = (mask & fg[col + i]) | (~mask & bg[col + i]);
                }
                const uint64_t high = __builtin_bswap64(two[0] << 28 | two[1] >> 8);
                std::memcpy(packed, &high, 8);
                packed[8] = static_cast<uint8_t>(two[1]);
            }
        }
    }
}

int CellStyle::line_height() const {
    return font ? font->height : kGlyphHeight;
}

int CellStyle::height(int rows) const {
    const int lines = rows * line_height();
    return stretch ? (lines * 540 + 399) / 400 : lines;
}

namespace {

// The dots of one scan line of a cell in a style (bit x is dot x).
uint16_t styled_glyph_line(const CellStyle& style, const VgaFont& font, uint8_t ch, int line) {
    uint16_t bits = style.font ? kReversed[style.font->glyphs[ch * style.font->height + line]]
                               : font.glyphs[ch][line] & 0xFF;
    if (style.glyph_width == 9 && ch >= 0xC0 && ch <= 0xDF)
        bits |= static_cast<uint16_t>((bits >> 7) & 1) << 8;
    return bits;
}

// Calls put(x, colour) for every pixel of one scan line of a row of cells.
template <typename Put>
void styled_scan_line(const uint8_t* row_cells, int line, const CellStyle& style,
                      const VgaFont& font, Put&& put) {
    const int w = style.glyph_width;
    for (int col = 0; col < style.columns; ++col) {
        const uint8_t ch = row_cells[col * 2], attr = row_cells[col * 2 + 1];
        const int fg = attr & 0x0F, bg = attr >> 4 & (style.ice ? 0x0F : 0x07);
        const uint16_t bits = styled_glyph_line(style, font, ch, line);
        for (int x = 0; x < w; ++x) put(col * w + x, (bits >> x) & 1 ? fg : bg);
    }
}

} // namespace

void render_cells_styled(const uint8_t* cells, int rows, const CellStyle& style,
                         const VgaFont& font, std::vector<uint32_t>& out) {
    if (rows < 0) rows = 0;
    Dac dac;
    dac_default(dac);
    const std::array<uint32_t, 16> pal = text_palette(dac.rgb.data());
    const int h = style.line_height();
    const size_t width = static_cast<size_t>(style.width());
    const int out_h = style.height(rows);
    out.assign(width * static_cast<size_t>(out_h), 0);
    for (int y = 0; y < out_h; ++y) {
        const int source = style.source_line(y);
        const uint8_t* row_cells = cells + static_cast<size_t>(source / h) * style.columns * 2;
        uint32_t* dst = out.data() + static_cast<size_t>(y) * width;
        styled_scan_line(row_cells, source % h, style, font,
                         [&](int x, int colour) { dst[x] = pal[colour]; });
    }
}

void render_cell_row_rgb_styled(const uint8_t* cells, const uint32_t* colours,
                                const CellStyle& style, const VgaFont& font, uint8_t* rgb) {
    const int w = style.glyph_width;
    for (int line = 0; line < style.line_height(); ++line) {
        for (int col = 0; col < style.columns; ++col) {
            const uint16_t bits = styled_glyph_line(style, font, cells[col * 2], line);
            const uint32_t fg = colours[2 * col], bg = colours[2 * col + 1];
            for (int x = 0; x < w; ++x, rgb += 3) {
                const uint32_t c = (bits >> x) & 1 ? fg : bg;
                rgb[0] = static_cast<uint8_t>(c >> 16);
                rgb[1] = static_cast<uint8_t>(c >> 8);
                rgb[2] = static_cast<uint8_t>(c);
            }
        }
    }
}

void render_cells_nibbles_styled(const uint8_t* cells, int rows, const CellStyle& style,
                                 const VgaFont& font, uint8_t* packed, uint32_t (&palette)[16]) {
    Dac dac;
    dac_default(dac);
    const std::array<uint32_t, 16> colours = text_palette(dac.rgb.data());
    for (int i = 0; i < 16; ++i) palette[i] = colours[i];
    const int h = style.line_height();
    const size_t stride = png_nibble_stride(style.width());
    const int out_h = style.height(rows);
    for (int y = 0; y < out_h; ++y) {
        const int source = style.source_line(y);
        const uint8_t* row_cells = cells + static_cast<size_t>(source / h) * style.columns * 2;
        uint8_t* dst = packed + static_cast<size_t>(y) * stride;
        std::fill_n(dst, stride, 0);
        styled_scan_line(row_cells, source % h, style, font, [&](int x, int colour) {
            dst[x / 2] |= static_cast<uint8_t>(x & 1 ? colour : colour << 4);
        });
    }
}
