// A prepared picture as a PNG image in the VGA's 9×16 font and default palette, in memory.
#pragma once

#include "picture_prep.h"

#include "host/render/vga_font.h"

#include <cstdint>
#include <string>
#include <vector>

// The picture's palette for its image: its own colours where it brings them (at the 8 bits of
// its 24-bit colours, or as the window shows the DAC's 6 bits), else mode 3's.
void layout_palette(const PictureLayout& l, uint32_t (&palette)[16]);

// The picture's rows (picture_rows) drawn as a 4-bit palette PNG, blinking cells in their
// visible phase; in the extended view each pixel `scale` × `scale`. False with a message in
// error when it cannot be encoded.
bool picture_png(const PreparedPicture& pic, const VgaFont& font, std::vector<uint8_t>& png,
                 std::string& error, int scale = 1);
