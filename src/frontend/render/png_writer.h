// Writing XRGB8888 pixels (as the RGB renderer makes them) to an RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

// Writes width×height pixels, row after row, to path. On failure returns false with a message
// in error, and leaves no partial file behind.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error);

// The same pixels as a palette PNG (4 bits a pixel for up to 16 colours, 8 for up to 256), with
// fast compression: what text-mode pictures need, several times quicker to write. Pictures of
// more than 256 colours are written as write_png writes them.
bool write_png_indexed(const std::string& path, const uint32_t* pixels, int width, int height,
                       std::string& error);
