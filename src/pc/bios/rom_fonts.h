// The fonts of the video BIOS ROM, drawn for code page 437: 8×16 (mode 3's), 8×14 and 8×8
// characters, a scan line a byte with the leftmost dot in bit 7. Baked from fonts-pc by
// tools/bake-fonts and checked in (baked/rom_fonts_baked.cpp, the fonts' licence beside it).
#pragma once

#include <cstdint>

extern const uint8_t kRomFont8x16[256 * 16];
extern const uint8_t kRomFont8x14[256 * 14];
extern const uint8_t kRomFont8x8[256 * 8];
// The 8×16 characters as 8-dot modes show them: kRomFont8x16 is mode 3's, with the alternates
// the BIOS puts in the place of some characters (m, w, M, W, T, 0, ...) for 9-dot letters; this
// table has the plain shapes.
extern const uint8_t kRomFont8x16Plain[256 * 16];

// The ROM's font of characters of that many scan lines: 14, 8, else 16.
inline const uint8_t* rom_font(int height) {
    return height == 14 ? kRomFont8x14 : height == 8 ? kRomFont8x8 : kRomFont8x16;
}
