// Writing images as PNG: XRGB8888 pixels (as the RGB renderer makes them) as an RGB image, and
// text-mode pictures as 4-bit palette images, to a file or into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes width×height pixels, row after row, to path. On failure returns false with a message
// in error, and leaves no partial file behind.
bool write_png(const std::string& path, const uint32_t* pixels, int width, int height,
               std::string& error);

// The same into memory.
bool encode_png_rgb(const uint32_t* pixels, int width, int height, std::vector<uint8_t>& png,
                    std::string& error);
// A PNG image in memory as XRGB8888 pixels, row after row; false with a message.
bool decode_png_xrgb(const std::vector<uint8_t>& png, std::vector<uint32_t>& pixels, int& width,
                     int& height, std::string& error);

// Two colour numbers a byte, the left pixel in the high nibble: the rows of a 4-bit image.
inline size_t png_nibble_stride(int width) {
    return (static_cast<size_t>(width) + 1) / 2;
}

// Encodes a 4-bit palette image into png, its rows (png_nibble_stride(width) bytes each) asked
// of `row` in order and never held whole. Unfiltered rows: text pictures repeat whole scan lines
// and cells, which the encoder finds from where they repeat (cell_width: the pixels of a cell
// in an image of text, 0 for another image).
bool encode_png_nibbles(int width, int height, const uint32_t (&palette)[16],
                        const std::function<const uint8_t*(int y)>& row, std::vector<uint8_t>& png,
                        std::string& error, int cell_width = 0);

// Encodes an RGB image (8 bits a component, three bytes a pixel) into png, its rows (3 × width
// bytes each) asked of `row` in order, through the same deflater as the 4-bit images (cell_width:
// the pixels of a cell in an image of text, 0 for another image).
bool encode_png_rgb(int width, int height, const std::function<const uint8_t*(int y)>& row,
                    std::vector<uint8_t>& png, std::string& error, int cell_width = 0);

// Writes bytes to path whole; a file left half-written is removed.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
