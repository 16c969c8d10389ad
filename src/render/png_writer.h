// Writing XRGB8888 pixels (as the RGB renderer makes them) to an RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

// Writes width×height pixels, row after row, to path. On failure returns false with a message
// in error, and leaves no partial file behind.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error);

// An image of colour numbers 0-15 (one byte a pixel) as a 4-bit palette PNG with fast
// compression: what text-mode pictures need, several times quicker to write than RGB.
bool write_png_indexed(const std::string& path, const uint8_t* numbers, int width, int height,
                       const uint32_t (&palette)[16], std::string& error);
