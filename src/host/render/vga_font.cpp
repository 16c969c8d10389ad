// The ROM's 8×16 font as nine columns a scan line.
#include "host/render/vga_font.h"

#include "pc/bios/rom_fonts.h"

// The ROM keeps the leftmost dot in bit 7, so each byte is mirrored: 80h becomes 001h.
void vga_font_baked(VgaFont& font) {
    for (int ch = 0; ch < 256; ++ch) {
        for (int line = 0; line < kGlyphHeight; ++line) {
            const uint8_t dots = kRomFont8x16[ch * kGlyphHeight + line];
            uint16_t bits = 0;
            for (int x = 0; x < 8; ++x)
                if (dots & (0x80 >> x)) bits |= static_cast<uint16_t>(1u << x);
            // The eighth dot is repeated in the ninth column so horizontal lines join: FFh becomes
            // 1FFh.
            if (ch >= 0xC0 && ch <= 0xDF && (dots & 1)) bits |= 1u << 8;
            font.glyphs[ch][line] = bits;
        }
    }
}
