// Writing XRGB8888 pixels (as the RGB renderer makes them) to an RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

// Writes width×height pixels, row after row, to path. On failure returns false with a message
// in error, and leaves no partial file behind.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error);
