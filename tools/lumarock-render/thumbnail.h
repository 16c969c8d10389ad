// The image a file manager shows for a picture (--thumbnail SIZE): the picture's top as the
// monitor shows a screen of it, 4:3, reduced smoothly to SIZE pixels wide.
#pragma once

#include "picture_prep.h"

#include "host/render/vga_font.h"
#include "program/formats/colour_fit.h"
#include "program/formats/loaded_picture.h"

#include <cstdint>
#include <string>
#include <vector>

// The scan lines of the picture's top that a thumbnail shows: those that fill the 4:3 screen at
// the picture's width, five for each of its columns (400 for 80 columns, as the VGA's screen).
inline int thumbnail_lines(int columns) {
    return columns * 5;
}

// An RGB PNG of size × size*3/4 pixels; false with a message.
bool picture_thumbnail(const PreparedPicture& pic, const VgaFont& font, int size,
                       std::vector<uint8_t>& png, std::string& error);
bool format_thumbnail(const LoadedPicture& pic, const ColourFit& fit, const VgaFont& font,
                      const FormatLook& look, int size, std::vector<uint8_t>& png,
                      std::string& error);
