// Sixel images, as DEC's terminals and xterm (-ti vt340), mlterm, foot, WezTerm and konsole draw
// them: pixels of a few colours in bands of six rows, each colour's run of a band one character a
// column, repeats counted. Pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An image of palette indices, a byte a pixel, row after row; entries of 255 are left as the
// terminal shows them (transparent).
struct SixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> index;
    std::vector<uint32_t> colours; // 0xRRGGBB of each index, at most 256
};

constexpr uint8_t kSixelClear = 255;

// Appends the device control string that draws the image at the cursor: square pixels, its
// size stated, the colour registers it uses defined, the unset pixels left as they are.
void sixel_encode(const SixelImage& image, std::string& out);

// Scales XRGB pixels (sw × sh) to an image of w × h by taking, for each pixel, the source pixel
// it falls on (sharp, never blurred), at (ox, oy) in a `full_w` × `full_h` image of clear pixels;
// the colours indexed as they come (at most 256; those past it take the last entry).
void sixel_scale(const uint32_t* pixels, int sw, int sh, int ox, int oy, int w, int h, int full_w,
                 int full_h, SixelImage& out);
