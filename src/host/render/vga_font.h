// The VGA's 9×16 text font: the "Px IBM VGA9" face (Debian package fonts-pc), found through
// fontconfig and rasterised once by FreeType at 16 pixels into one bitmap per code page 437 byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kGlyphWidth = 9;
constexpr int kGlyphHeight = 16;

struct VgaFont {
    // One entry per scan line of each glyph; bit x is column x (0 = leftmost, 8 = the ninth).
    std::array<std::array<uint16_t, kGlyphHeight>, 256> glyphs{};
    std::string path; // the font file the glyphs came from
};

// Finds and rasterises the font. On failure returns false with a message in error (naming the
// fonts-pc package when the font is not installed); font is then left blank.
bool vga_font_load(VgaFont& font, std::string& error);

inline bool vga_glyph_pixel(const VgaFont& font, uint8_t ch, int x, int y) {
    return (font.glyphs[ch][y] >> x) & 1;
}
