// The RGB renderer: text memory, CRTC registers, DAC and font to pixels, as the VGA scans them.
#include "frontend/render/rgb_renderer.h"

#include "platform/dac.h"
#include "platform/frame.h"

#include <array>

namespace {

constexpr int kColumns = 80;
constexpr uint32_t kCellMask = 0x3FFF; // the 32 KiB hold 16384 cells; addresses wrap within them

// The 16 text colours as pixels: XRGB values, or the colour numbers themselves for indexed images.
template <typename Pixel> struct Palette { Pixel colour[16]; };

Palette<uint32_t> text_palette(const uint8_t* dac) {
    Palette<uint32_t> p;
    for (int i = 0; i < 16; ++i) p.colour[i] = dac_to_xrgb(dac + kTextPaletteRegisters[i] * 3);
    return p;
}

Palette<uint8_t> colour_numbers() {
    Palette<uint8_t> p;
    for (int i = 0; i < 16; ++i) p.colour[i] = static_cast<uint8_t>(i);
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

template <typename Pixel>
inline void draw_cell_line(Pixel* dst, uint16_t bits, Pixel fg, Pixel bg) {
    for (int x = 0; x < kGlyphWidth; ++x) dst[x] = (bits >> x) & 1 ? fg : bg;
}

// One scan line of one character row: 80 cells whose bytes begin at cell_address(col).
template <typename CellAddress, typename Pixel>
void draw_scan_line(const uint8_t* text, CellAddress cell_address, int line,
                    const Palette<Pixel>& pal, bool blink_visible, int cursor_col,
                    const VgaFont& font, Pixel* dst) {
    for (int col = 0; col < kColumns; ++col, dst += kGlyphWidth) {
        const uint8_t* cell = text + cell_address(col);
        const uint8_t ch = cell[0], attr = cell[1];
        const Pixel fg = pal.colour[attr & 0x0F];
        const Pixel bg = pal.colour[(attr >> 4) & 0x07];
        uint16_t bits = glyph_line(font, ch, line);
        if ((attr & 0x80) && !blink_visible) bits = 0;
        if (col == cursor_col) bits = 0x1FF;
        draw_cell_line(dst, bits, fg, bg);
    }
}

} // namespace

uint32_t dac_to_xrgb(const uint8_t* rgb) {
    auto scale = [](uint8_t v) { return (static_cast<uint32_t>(v & 0x3F) * 255 + 31) / 63; };
    return scale(rgb[0]) << 16 | scale(rgb[1]) << 8 | scale(rgb[2]);
}

void render_frame(const Frame& f, const VgaFont& font, uint32_t* pixels) {
    const Palette<uint32_t> pal = text_palette(f.dac.data());
    const bool blink_visible = f.blink_on();

    // Where the cursor falls among the displayed rows (26 of them, the last showing only when
    // the first is cut), or nowhere.
    int cursor_row = -1, cursor_col = -1;
    const int cursor_first = f.cursor_start & 0x1F, cursor_last = f.cursor_end & 0x1F;
    if (f.cursor_on()) {
        uint32_t offset = (f.cursor_location - static_cast<uint32_t>(f.start_address)) & kCellMask;
        if (offset < 26u * kColumns) {
            cursor_row = static_cast<int>(offset / kColumns);
            cursor_col = static_cast<int>(offset % kColumns);
        }
    }

    // The row scan counter starts at the preset row scan (5 bits) and moves to the next
    // character row after scan line 15, the maximum scan line of mode 3.
    int row = 0, line = f.preset_row_scan & 0x1F;
    for (int y = 0; y < kScreenHeight; ++y) {
        const uint32_t row_start = f.start_address + static_cast<uint32_t>(row) * kColumns;
        auto address = [row_start](int col) {
            return ((row_start + static_cast<uint32_t>(col)) & kCellMask) * 2;
        };
        const bool cursor_here = row == cursor_row && line >= cursor_first && line <= cursor_last;
        draw_scan_line(f.text.data(), address, line, pal, blink_visible,
                       cursor_here ? cursor_col : -1, font, pixels + y * kScreenWidth);
        if (line == kGlyphHeight - 1) {
            line = 0;
            ++row;
        } else {
            line = (line + 1) & 0x1F;
        }
    }
}

template <typename Pixel>
void draw_cells(const uint8_t* cells, int rows, const VgaFont& font, const Palette<Pixel>& pal,
                std::vector<Pixel>& out) {
    if (rows < 0) rows = 0;
    out.assign(static_cast<size_t>(kScreenWidth) * static_cast<size_t>(rows) * kGlyphHeight, 0);
    for (int row = 0; row < rows; ++row) {
        const uint8_t* text = cells + static_cast<size_t>(row) * kColumns * 2;
        auto address = [](int col) { return static_cast<uint32_t>(col) * 2; };
        for (int line = 0; line < kGlyphHeight; ++line) {
            Pixel* dst = out.data() + (static_cast<size_t>(row) * kGlyphHeight + line) *
                                          static_cast<size_t>(kScreenWidth);
            draw_scan_line(text, address, line, pal, true, -1, font, dst);
        }
    }
}

void render_cells(const uint8_t* cells, int rows, const VgaFont& font, std::vector<uint32_t>& out) {
    Dac dac;
    dac_default(dac);
    draw_cells(cells, rows, font, text_palette(dac.rgb.data()), out);
}

void render_cells_indexed(const uint8_t* cells, int rows, const VgaFont& font,
                          std::vector<uint8_t>& out, uint32_t (&palette)[16]) {
    Dac dac;
    dac_default(dac);
    const Palette<uint32_t> pal = text_palette(dac.rgb.data());
    for (int i = 0; i < 16; ++i) palette[i] = pal.colour[i];
    draw_cells(cells, rows, font, colour_numbers(), out);
}

void render_cells_nibbles(const uint8_t* cells, int rows, const VgaFont& font, uint8_t* packed,
                          uint32_t (&palette)[16]) {
    Dac dac;
    dac_default(dac);
    const Palette<uint32_t> pal = text_palette(dac.rgb.data());
    for (int i = 0; i < 16; ++i) palette[i] = pal.colour[i];
    // Eight glyph bits to eight nibble masks, the leftmost pixel in the highest nibble.
    static const auto kSpread = [] {
        std::array<uint32_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            for (int x = 0; x < 8; ++x)
                if (b >> x & 1) t[b] |= 0xFu << (28 - 4 * x);
        return t;
    }();
    for (int row = 0; row < rows; ++row) {
        const uint8_t* text = cells + static_cast<size_t>(row) * kColumns * 2;
        for (int line = 0; line < kGlyphHeight; ++line) {
            // The cells' nine pixels of 4 bits each are shifted through an accumulator and
            // leave it a byte (two pixels) at a time.
            uint64_t acc = 0;
            int bits_held = 0;
            for (int col = 0; col < kColumns; ++col) {
                const uint8_t ch = text[col * 2], attr = text[col * 2 + 1];
                const uint32_t fg = attr & 0x0Fu, bg = (attr >> 4) & 0x07u;
                const uint16_t bits = glyph_line(font, ch, line);
                const uint32_t mask = kSpread[bits & 0xFF];
                const uint32_t eight = (mask & fg * 0x11111111u) | (~mask & bg * 0x11111111u);
                const uint64_t nine = static_cast<uint64_t>(eight) << 4 | (bits >> 8 ? fg : bg);
                acc = acc << 36 | nine;
                bits_held += 36;
                while (bits_held >= 8) {
                    bits_held -= 8;
                    *packed++ = static_cast<uint8_t>(acc >> bits_held);
                }
            }
        }
    }
}
