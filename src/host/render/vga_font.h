// The VGA's 9×16 text font as the renderer draws it: the video BIOS ROM's 8×16 font (the one the
// PC's character generator starts with), its scan lines turned so that bit x is column x, and
// the ninth column as line graphics enable draws it for the line-drawing characters C0h-DFh.
#pragma once

#include <array>
#include <cstdint>

constexpr int kGlyphWidth = 9;
constexpr int kGlyphHeight = 16;

struct VgaFont {
    // One entry per scan line of each glyph; bit x is column x (0 = leftmost, 8 = the ninth).
    std::array<std::array<uint16_t, kGlyphHeight>, 256> glyphs{};
};

// The ROM's font in the renderer's form.
void vga_font_baked(VgaFont& font);

inline bool vga_glyph_pixel(const VgaFont& font, uint8_t ch, int x, int y) {
    return (font.glyphs[ch][y] >> x) & 1;
}
