// The picture's top drawn as its PNG image is (only the rows the screen holds), read back, and
// reduced by averaging every pixel that each thumbnail pixel covers.
#include "thumbnail.h"

#include "format_image.h"
#include "picture_image.h"

#include "host/render/png_writer.h"

#include <algorithm>

namespace {

// The first `lines` scan lines of the image (black below its end), reduced to width × height.
bool reduce(const std::vector<uint8_t>& image, int lines, int width, int height,
            std::vector<uint8_t>& png, std::string& error) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!decode_png_xrgb(image, pixels, w, h, error)) return false;
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Scan lines y0 up to but not including y1 feed this row: with 400 lines and height 96,
        // row 1 takes 4 to 7 and row 95 takes 395 to 399.
        const int y0 = static_cast<int>(static_cast<long>(y) * lines / height);
        const int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<long>(y + 1) * lines / height));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(static_cast<long>(x) * w / width);
            // At least one source pixel, even when the thumbnail is wider than the image;
            // otherwise n would be 0 in the division below.
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long>(x + 1) * w / width));
            uint64_t r = 0, g = 0, b = 0;
            for (int sy = y0; sy < y1 && sy < h; ++sy)
                for (int sx = x0; sx < x1 && sx < w; ++sx) {
                    const uint32_t p = pixels[static_cast<size_t>(sy) * w + sx];
                    r += p >> 16 & 0xFF;
                    g += p >> 8 & 0xFF;
                    b += p & 0xFF;
                }
            // n counts the whole box, also the rows past the image's end, which therefore weigh in
            // as black: two white pixels of four give (510 + 2) / 4 = 128.
            const uint64_t n = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            out[static_cast<size_t>(y) * width + x] = static_cast<uint32_t>(
                (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n);
        }
    }
    return encode_png_rgb(out.data(), width, height, png, error);
}

// Three quarters of the width, rounded to nearest and at least 1: 128 gives 96, 2 gives 2.
int thumbnail_height(int size) {
    return std::max(1, (size * 3 + 2) / 4);
}

} // namespace

bool picture_thumbnail(const PreparedPicture& pic, const VgaFont& font, int size,
                       std::vector<uint8_t>& png, std::string& error) {
    const int lines = thumbnail_lines(pic.layout.columns);
    const int height = pic.layout.font ? pic.layout.font->height : kGlyphHeight;
    // Only the rows the screen shows are drawn.
    PreparedPicture top = pic;
    // Rounded up, so a row cut by the screen's edge is still drawn: 400 lines at height 14 need 29
    // rows. reduce ignores the lines beyond.
    const size_t rows = static_cast<size_t>((lines + height - 1) / height);
    top.cells.resize(std::min(top.cells.size(), rows * line_bytes(pic.layout)));
    std::vector<uint8_t> image;
    return picture_png(top, font, image, error) &&
           reduce(image, lines, size, thumbnail_height(size), png, error);
}

bool format_thumbnail(const LoadedPicture& pic, const ColourFit& fit, const VgaFont& font,
                      const FormatLook& look, int size, std::vector<uint8_t>& png,
                      std::string& error) {
    const CatalogueFont* named = format_named_font(pic, look);
    // The picture's own font goes before a named one, and the built-in glyph height comes last;
    // the row count below depends on it.
    const int height = pic.has_font ? pic.font_height : named ? named->height : kGlyphHeight;
    const int lines = thumbnail_lines(pic.width);
    LoadedPicture top = pic;
    top.height = std::min(pic.height, (lines + height - 1) / height);
    // Two bytes a cell; the cells must shrink along with top.height to keep the two in step.
    top.cells.resize(static_cast<size_t>(top.width) * static_cast<size_t>(top.height) * 2);
    FormatLook plain = look;
    // lines counts unscaled scan lines, so an enlarged image would leave only part of the screen
    // within them.
    plain.scale = 1;
    std::vector<uint8_t> image;
    return format_png(top, fit, font, plain, image, error) &&
           reduce(image, lines, size, thumbnail_height(size), png, error);
}
