// The picture's image, drawn straight into the 4-bit rows that the encoder takes.
#include "picture_image.h"

#include "render/png_writer.h"
#include "render/rgb_renderer.h"

bool picture_png(const PreparedPicture& pic, const VgaFont& font, std::vector<uint8_t>& png,
                 std::string& error) {
    // One character row of scan lines at a time: a few KiB, reused, in place of the whole image.
    const size_t stride = png_nibble_stride(kScreenWidth);
    std::vector<uint8_t> lines(stride * kGlyphHeight);
    uint32_t palette[16];
    render_cells_nibbles(pic.cells.data(), 1, font, lines.data(), palette);
    auto row = [&](int y) {
        if (y > 0 && y % kGlyphHeight == 0)
            render_cells_nibbles(pic.cells.data() + static_cast<size_t>(y / kGlyphHeight) * 160, 1,
                                 font, lines.data(), palette);
        return lines.data() + static_cast<size_t>(y % kGlyphHeight) * stride;
    };
    return encode_png_nibbles(kScreenWidth, picture_rows(pic) * kGlyphHeight, palette, row, png,
                              error);
}
