// The picture's image, drawn straight into the 4-bit rows that the encoder takes.
#include "picture_image.h"

#include "host/render/png_writer.h"
#include "host/render/rgb_renderer.h"
#include "pc/devices/screen_readout.h"

#include <algorithm>
#include <functional>
#include <memory>

// Turns a prepared picture into PNG bytes by pulling scan lines on demand: the encoder asks a
// callback for line y, and the callback draws one whole row of cells into a small buffer that
// serves that row's lines. picture_png handles the plain 80-column view itself and hands extended
// pictures to styled_png, which passes those with exact colours on to exact_png. The callbacks
// return pointers into buffers owned by the calling function, so a line holds only until a later
// call redraws its buffer.
void layout_palette(const PictureLayout& l, uint32_t (&palette)[16]) {
    for (int i = 0; i < 16; ++i) {
        if (l.has_rgb) {
            palette[i] = l.rgb[i];
        } else if (l.has_palette) {
            // Each DAC entry takes three bytes, so colour 5 starts at byte 15.
            palette[i] = dac_to_xrgb(&l.palette[3 * i]);
        } else {
            palette[i] = default_text_palette()[i];
        }
    }
}

namespace {

// Each line of `width` pixels of `bytes` bytes each, widened `scale` times and given `scale` times.
std::function<const uint8_t*(int)> scaled_rows(const std::function<const uint8_t*(int)>& row,
                                               long width, int scale, int bytes,
                                               std::vector<uint8_t>& wide) {
    wide.assign(static_cast<size_t>(width * scale * bytes), 0);
    // Both `row` and `wide` are held by reference, so the caller keeps them alive while the
    // returned function is in use. `widened` starts at -1, which no line number matches, so the
    // first call fills the buffer.
    return [&row, &wide, width, scale, bytes, widened = -1](int y) mutable {
        if (y / scale != widened) {
            const uint8_t* dots = row(y / scale);
            for (long x = 0; x < width; ++x)
                for (int k = 0; k < scale; ++k)
                    std::copy_n(dots + x * bytes, bytes, &wide[((x * scale) + k) * bytes]);
            widened = y / scale;
        }
        return static_cast<const uint8_t*>(wide.data());
    };
}

// A picture of more than 16 colours in the extended view: an RGB image in the colours it names.
bool exact_png(const PreparedPicture& pic, const CellStyle& style, const VgaFont& font,
               std::vector<uint8_t>& png, std::string& error, int scale) {
    const int height = style.line_height();
    const size_t stride = static_cast<size_t>(style.width()) * 3;
    // The step between stored rows, kept apart from the `cells * 2` entries that are shown of
    // each.
    const size_t line = line_bytes(pic.layout);
    const size_t cells = static_cast<size_t>(style.columns);
    std::vector<uint8_t> lines(stride * static_cast<size_t>(height));
    std::vector<uint8_t> row_cells(cells * 2);
    std::vector<uint32_t> row_colours(cells * 2);
    int drawn = -1;
    std::function<const uint8_t*(int)> row = [&](int y) {
        if (y / height != drawn) {
            drawn = y / height;
            const size_t from = static_cast<size_t>(drawn) * line;
            // Cleared first because the stored cells may end inside or before this row; what is
            // not copied would otherwise repeat the row drawn before.
            std::fill(row_cells.begin(), row_cells.end(), 0);
            std::fill(row_colours.begin(), row_colours.end(), 0);
            // Without this test the unsigned `size() - from` would wrap around for a row past the
            // end.
            if (from < pic.cells.size())
                std::copy_n(pic.cells.begin() + static_cast<std::ptrdiff_t>(from),
                            std::min(row_cells.size(), pic.cells.size() - from), row_cells.begin());
            // The colours come two to a cell, as the bytes do, so the same offset finds the row in
            // both.
            if (from < pic.exact_colours.size())
                std::copy_n(pic.exact_colours.begin() + static_cast<std::ptrdiff_t>(from),
                            std::min(row_colours.size(), pic.exact_colours.size() - from),
                            row_colours.begin());
            render_cell_row_rgb_styled(row_cells.data(), row_colours.data(), style, font,
                                       lines.data());
        }
        return lines.data() + static_cast<size_t>(y % height) * stride;
    };
    const long width = static_cast<long>(style.width()) * scale;
    // Multiplied as long, and put to image_size_drawn before the casts to int below.
    const long rows = static_cast<long>(picture_rows(pic)) * height * scale;
    if (!image_size_drawn(width, rows, scale, error)) return false;
    if (scale == 1)
        return encode_png_rgb_rows(style.width(), static_cast<int>(rows), row, png, error,
                                   style.glyph_width);
    // Declared out here because the callback returns pointers into it throughout the encoding.
    std::vector<uint8_t> wide;
    return encode_png_rgb_rows(static_cast<int>(width), static_cast<int>(rows),
                               scaled_rows(row, style.width(), scale, 3, wide), png, error,
                               style.glyph_width * scale);
}

// The extended view's image: the picture's own width, iCE, letter spacing, font and colours, a
// row of cells at a time.
bool styled_png(const PreparedPicture& pic, const VgaFont& font, std::vector<uint8_t>& png,
                std::string& error, int scale) {
    CellStyle style;
    style.columns = pic.layout.columns;
    style.ice = pic.layout.ice;
    style.glyph_width = pic.layout.letter_spacing;
    style.font = pic.layout.font;
    if (!pic.exact_colours.empty()) return exact_png(pic, style, font, png, error, scale);
    const int height = style.line_height();
    const size_t stride = png_nibble_stride(style.width());
    const size_t line = line_bytes(pic.layout);
    std::vector<uint8_t> lines(stride * static_cast<size_t>(height));
    std::vector<uint8_t> row_cells(static_cast<size_t>(style.columns) * 2);
    // The encoder is given `palette`; `mode3` goes only to the renderer and is not read
    // afterwards.
    uint32_t palette[16], mode3[16];
    layout_palette(pic.layout, palette);
    int drawn = -1;
    auto draw = [&](int row) {
        const size_t from = static_cast<size_t>(row) * line;
        std::fill(row_cells.begin(), row_cells.end(), 0);
        if (from < pic.cells.size())
            std::copy_n(pic.cells.begin() + static_cast<std::ptrdiff_t>(from),
                        std::min(row_cells.size(), pic.cells.size() - from), row_cells.begin());
        render_cells_nibbles_styled(row_cells.data(), 1, style, font, lines.data(), mode3);
        drawn = row;
    };
    // With row 0 drawn in advance, the callback draws again only when y moves to another row of
    // cells.
    draw(0);
    auto row = [&](int y) {
        if (y / height != drawn) draw(y / height);
        return lines.data() + static_cast<size_t>(y % height) * stride;
    };
    if (scale == 1)
        return encode_png_nibbles(style.width(), picture_rows(pic) * height, palette, row, png,
                                  error, style.glyph_width);
    const long width = static_cast<long>(style.width()) * scale;
    if (!image_size_drawn(width, static_cast<long>(picture_rows(pic)) * height * scale, scale,
                          error))
        return false;
    // Each line of dots widened `scale` times, and given `scale` times.
    std::vector<uint8_t> wide(png_nibble_stride(static_cast<int>(width)));
    int widened = -1;
    auto scaled = [&](int y) {
        if (y / scale == widened) return static_cast<const uint8_t*>(wide.data());
        const uint8_t* dots = row(y / scale);
        // The loop below ORs its nibbles in, so the previous line's must be gone.
        std::fill(wide.begin(), wide.end(), 0);
        for (long x = 0; x < width; ++x) {
            const long from = x / scale;
            // The even pixel of a pair sits in the high nibble. At scale 2, x = 7 comes from pixel
            // 3, the low nibble of dots[1], and goes to the low nibble of wide[3].
            const uint8_t n = from % 2 ? dots[from / 2] & 0x0F : dots[from / 2] >> 4;
            wide[static_cast<size_t>(x / 2)] |= x % 2 ? n : static_cast<uint8_t>(n << 4);
        }
        widened = y / scale;
        return static_cast<const uint8_t*>(wide.data());
    };
    return encode_png_nibbles(static_cast<int>(width), picture_rows(pic) * height * scale, palette,
                              scaled, png, error, style.glyph_width * scale);
}

} // namespace

bool picture_png(const PreparedPicture& pic, const VgaFont& font, std::vector<uint8_t>& png,
                 std::string& error, int scale) {
    // Below this point `scale` has no effect: the plain view is drawn at its own size.
    if (pic.extended) return styled_png(pic, font, png, error, scale);
    // The font's glyphs as 4-bit masks, made once for every picture this thread draws.
    thread_local const VgaFont* glyphs_of = nullptr;
    thread_local std::unique_ptr<NibbleGlyphs> glyphs;
    // The masks are keyed by the font's address, not its contents, and are rebuilt only when a
    // different VgaFont object is passed. Being per thread, they need no lock.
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
                              error, kGlyphWidth);
}
