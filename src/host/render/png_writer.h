// Writing images as PNG: XRGB8888 pixels (as the RGB renderer makes them) as an RGB image, and
// text-mode pictures as 4-bit palette images, to a file or into memory.
#pragma once

#include "host/render/scan_line_deflate.h"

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

// A 4-bit palette image encoded a row at a time (png_nibble_stride(width) bytes each), for a
// caller that has its rows one band at a time. Unfiltered rows through the scan-line deflater.
class PngNibbleWriter {
  public:
    // Starts the image in png (cleared): its colours are the first `count` (1-16) of palette,
    // XRGB, or ARGB with `alpha`, whose alpha goes into a tRNS chunk. cell_width as for
    // encode_png_nibbles. False with a message for an empty image or a palette of no colours.
    bool begin(int width, int height, const uint32_t* palette, int count, bool alpha,
               std::vector<uint8_t>& png, std::string& error, int cell_width = 0);
    // The next row, in order.
    void add(const uint8_t* row);
    // Ends the image in png.
    void finish();

  private:
    ScanLineDeflater deflater_;
    std::vector<uint8_t>* png_ = nullptr;
    size_t idat_ = 0; // where the data chunk's type begins
};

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
bool encode_png_rgb_rows(int width, int height, const std::function<const uint8_t*(int y)>& row,
                         std::vector<uint8_t>& png, std::string& error, int cell_width = 0);

// An animated PNG (APNG) of 4-bit palette frames, built a frame at a time: the first frame the
// whole image, shown also by viewers that know no animation; each later one a rectangle drawn
// over the frame before it (dispose none, blend source). Delays in milliseconds.
class ApngNibbles {
  public:
    ApngNibbles(int width, int height, const uint32_t (&palette)[16], int cell_width = 0);
    // A frame of w × h pixels at (x, y), its rows asked of `row` in order (y from 0).
    void add_frame(int x, int y, int w, int h, uint32_t delay_ms,
                   const std::function<const uint8_t*(int y)>& row);
    // The bytes the frames so far take.
    size_t size() const;
    int frames() const { return static_cast<int>(frames_.size()); }
    // The image, played `plays` times (0 for ever); false with a message when it has no frame.
    bool finish(uint32_t plays, std::vector<uint8_t>& png, std::string& error);

  private:
    struct Frame {
        int x, y, w, h;
        uint32_t delay_ms;
        std::vector<uint8_t> zlib;
    };
    int width_, height_, cell_width_;
    uint32_t palette_[16];
    std::vector<Frame> frames_;
    size_t size_ = 0;
};

// Writes bytes to path whole; a file left half-written is removed.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
