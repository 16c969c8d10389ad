// The picture's image, drawn straight into the 4-bit rows that the encoder takes.
#include "picture_image.h"

#include "render/png_writer.h"
#include "render/rgb_renderer.h"

#include <algorithm>
#include <memory>

bool picture_png(const PreparedPicture& pic, const VgaFont& font, std::vector<uint8_t>& png,
                 std::string& error) {
    // The font's glyphs as 4-bit masks, made once for every picture this thread draws.
    thread_local const VgaFont* glyphs_of = nullptr;
    thread_local std::unique_ptr<NibbleGlyphs> glyphs;
    if (!glyphs || glyphs_of != &font) {
        if (!glyphs) glyphs = std::make_unique<NibbleGlyphs>();
        nibble_glyphs(font, *glyphs);
        glyphs_of = &font;
    }
    // One character row of scan lines at a time, drawn as the encoder asks for its first line.
    const size_t stride = png_nibble_stride(kScreenWidth);
    std::vector<uint8_t> lines(stride * kGlyphHeight);
    uint32_t palette[16];
    std::copy(default_text_palette().begin(), default_text_palette().end(), palette);
    auto row = [&](int y) {
        if (y % kGlyphHeight == 0)
            render_cells_nibbles(pic.cells.data() + static_cast<size_t>(y / kGlyphHeight) * 160, 1,
                                 *glyphs, lines.data());
        return lines.data() + static_cast<size_t>(y % kGlyphHeight) * stride;
    };
    return encode_png_nibbles(kScreenWidth, picture_rows(pic) * kGlyphHeight, palette, row, png,
                              error);
}
