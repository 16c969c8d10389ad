// The 4-bit PNG encoder read back by libspng: every image decodes to exactly the rows it was
// given, for grids of cells like those of pictures and for rows of any other kind (noise, lines
// wider than the deflate window, images taller than many windows and blocks).
#include "host/render/png_writer.h"
#include "host/render/rgb_renderer.h"

#include <spng.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The image's palette and rows (without filter bytes) as libspng decodes them.
bool decode_nibbles(const std::vector<uint8_t>& png, int& width, int& height,
                    std::vector<uint8_t>& rows, spng_plte& plte) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return false;
    spng_ihdr ihdr{};
    size_t size = 0;
    bool ok = spng_set_png_buffer(ctx, png.data(), png.size()) == 0 &&
              spng_get_ihdr(ctx, &ihdr) == 0 && ihdr.bit_depth == 4 &&
              ihdr.color_type == SPNG_COLOR_TYPE_INDEXED && spng_get_plte(ctx, &plte) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_PNG, &size) == 0;
    if (ok) {
        rows.resize(size);
        ok = spng_decode_image(ctx, rows.data(), size, SPNG_FMT_PNG, 0) == 0;
    }
    spng_ctx_free(ctx);
    width = static_cast<int>(ihdr.width);
    height = static_cast<int>(ihdr.height);
    return ok;
}

// Encodes width×height rows taken from `rows` and expects them back, and the palette.
void expect_round_trip(const std::string& what, int width, int height,
                       const std::vector<uint8_t>& rows, int cell_width) {
    const size_t stride = png_nibble_stride(width);
    ASSERT_EQ(rows.size(), stride * static_cast<size_t>(height)) << what;
    uint32_t palette[16];
    for (int i = 0; i < 16; ++i) palette[i] = 0x010203u * static_cast<uint32_t>(i) + 0x400000u;
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(encode_png_nibbles(
        width, height, palette,
        [&](int y) { return rows.data() + static_cast<size_t>(y) * stride; }, png, error,
        cell_width))
        << what << ": " << error;
    int w = 0, h = 0;
    std::vector<uint8_t> decoded;
    spng_plte plte{};
    ASSERT_TRUE(decode_nibbles(png, w, h, decoded, plte)) << what;
    ASSERT_EQ(w, width) << what;
    ASSERT_EQ(h, height) << what;
    ASSERT_EQ(plte.n_entries, 16u) << what;
    EXPECT_EQ(plte.entries[5].red, 0x45) << what;
    EXPECT_EQ(plte.entries[5].blue, 0x0F) << what;
    ASSERT_EQ(decoded.size(), rows.size()) << what;
    for (int y = 0; y < height; ++y)
        ASSERT_TRUE(std::equal(rows.begin() + static_cast<ptrdiff_t>(y * stride),
                               rows.begin() + static_cast<ptrdiff_t>((y + 1) * stride),
                               decoded.begin() + static_cast<ptrdiff_t>(y * stride)))
            << what << ": row " << y;
}

// A font of text-like glyphs: runs of equal scan lines, some blank, some solid.
VgaFont made_up_font(std::mt19937& rng) {
    VgaFont font;
    for (auto& glyph : font.glyphs) {
        uint16_t line = 0;
        for (uint16_t& l : glyph) {
            if (rng() % 3 == 0) line = static_cast<uint16_t>(rng() & 0xFF);
            l = line;
        }
    }
    font.glyphs[0] = {};
    font.glyphs[0xDB].fill(0xFF);
    return font;
}

// rows×columns cells as art is made: runs of one cell, rows repeated, a few characters and
// colours, now and then any cell at all.
std::vector<uint8_t> made_up_cells(std::mt19937& rng, int rows, int columns) {
    const uint8_t chars[] = {0x20, 0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF, 0xC4, 'A', 'n'};
    std::vector<uint8_t> cells(static_cast<size_t>(rows) * columns * 2);
    for (int r = 0; r < rows; ++r) {
        uint8_t* row = cells.data() + static_cast<size_t>(r) * columns * 2;
        if (r > 0 && rng() % 4 == 0) { // a row seen before
            const int from = r - 1 - static_cast<int>(rng() % std::min(r, 6));
            std::copy_n(cells.data() + static_cast<size_t>(from) * columns * 2, columns * 2, row);
            continue;
        }
        uint8_t ch = 0x20, attr = 0x07;
        for (int c = 0; c < columns; ++c) {
            if (rng() % 5 == 0) {
                ch = rng() % 8 ? chars[rng() % sizeof chars] : static_cast<uint8_t>(rng());
                attr = static_cast<uint8_t>(rng() % 8 ? rng() % 32 : rng());
            }
            row[c * 2] = ch;
            row[c * 2 + 1] = attr;
        }
    }
    return cells;
}

TEST(PngNibbles, GridsOfCellsDecodeToTheRowsDrawn) {
    std::mt19937 rng(23);
    const VgaFont font = made_up_font(rng);
    NibbleGlyphs glyphs;
    nibble_glyphs(font, glyphs);
    // 80 columns of 9 dots as the render tool draws them, short and taller than the window
    // many times over; then the styles of the extended view (8 dots, odd widths).
    for (int rows : {1, 3, 250}) {
        const std::vector<uint8_t> cells = made_up_cells(rng, rows, kScreenColumns);
        std::vector<uint8_t> packed(png_nibble_stride(kScreenWidth) * rows * kGlyphHeight);
        render_cells_nibbles(cells.data(), rows, glyphs, packed.data());
        expect_round_trip("80 columns, " + std::to_string(rows) + " rows", kScreenWidth,
                          rows * kGlyphHeight, packed, kGlyphWidth);
    }
    struct Case {
        int columns, glyph_width, rows;
        bool ice;
    } cases[] = {{80, 8, 60, false}, {33, 9, 40, true}, {161, 9, 30, false}, {1, 8, 5, false}};
    for (const Case& c : cases) {
        CellStyle style;
        style.columns = c.columns;
        style.glyph_width = c.glyph_width;
        style.ice = c.ice;
        const std::vector<uint8_t> cells = made_up_cells(rng, c.rows, c.columns);
        std::vector<uint8_t> packed(png_nibble_stride(style.width()) *
                                    static_cast<size_t>(style.height(c.rows)));
        uint32_t colours[16];
        render_cells_nibbles_styled(cells.data(), c.rows, style, font, packed.data(), colours);
        expect_round_trip(std::to_string(c.columns) + " columns of " +
                              std::to_string(c.glyph_width) + " dots",
                          style.width(), style.height(c.rows), packed, c.glyph_width);
    }
}

TEST(PngNibbles, RowsOfAnyKindDecodeExactly) {
    std::mt19937 rng(7);
    struct Case {
        const char* what;
        int width, height, cell_width;
        // 0 noise, 1 one row repeated, 2 a pattern of period 3 bytes, 3 few values, 4 few
        // values in bands of 16 equal rows
        int kind;
    } cases[] = {
        {"one pixel", 1, 1, 0, 0},
        {"an odd width", 7, 9, 0, 3},
        {"noise: many blocks of literals", 720, 400, 9, 0},
        {"rows wider than the window", 70001, 4, 9, 3},
        {"one row over many windows", 720, 40000, 9, 1},
        // Past 64 MiB the encoder counts its positions from the bottom again.
        {"an image of 72 MB", 720, 200000, 9, 4},
        {"a period the cells do not give", 640, 64, 8, 2},
    };
    for (const Case& c : cases) {
        const size_t stride = png_nibble_stride(c.width);
        std::vector<uint8_t> rows(stride * static_cast<size_t>(c.height));
        for (size_t i = 0; i < rows.size(); ++i) {
            switch (c.kind) {
                case 0: rows[i] = static_cast<uint8_t>(rng()); break;
                case 1:
                    rows[i] = i < stride ? static_cast<uint8_t>(rng()) : rows[i - stride];
                    break;
                case 2: rows[i] = static_cast<uint8_t>(i % 3 * 0x35 + i / 5000); break;
                case 3: rows[i] = static_cast<uint8_t>(rng() % 3 * 0x11); break;
                default:
                    rows[i] =
                        i / stride % 16 ? rows[i - stride] : static_cast<uint8_t>(rng() % 3 * 0x11);
                    break;
            }
        }
        // The last pixel of an odd width stands alone in the high nibble.
        if (c.width % 2)
            for (int y = 0; y < c.height; ++y) rows[(y + 1) * stride - 1] &= 0xF0;
        expect_round_trip(c.what, c.width, c.height, rows, c.cell_width);
    }
}

// The same after a wider image, whose larger window the worker keeps (where the window fills
// decides where matches are cut), and after images like it of other heights.
TEST(PngNibbles, AnImageGivesTheSameBytesAfterAWiderOne) {
    std::mt19937 rng(11);
    const auto rows_of = [&](int width, int height, int values) {
        std::vector<uint8_t> rows(png_nibble_stride(width) * static_cast<size_t>(height));
        for (uint8_t& b : rows) b = static_cast<uint8_t>(rng() % values * 0x11);
        return rows;
    };
    // Before it: a wider image of noise, then images like it of other heights.
    const std::vector<uint8_t> wide = rows_of(1441, 300, 256), image = rows_of(720, 200, 3);
    const std::vector<uint8_t> like = rows_of(720, 999, 3);
    const auto encode = [](const std::vector<uint8_t>& rows, int width, int height) {
        const uint32_t palette[16] = {};
        std::vector<uint8_t> png;
        std::string error;
        const size_t stride = png_nibble_stride(width);
        EXPECT_TRUE(encode_png_nibbles(
            width, height, palette,
            [&](int y) { return rows.data() + static_cast<size_t>(y) * stride; }, png, error, 9));
        return png;
    };
    std::vector<uint8_t> fresh;
    std::thread([&] { fresh = encode(image, 720, 200); }).join();
    encode(wide, 1441, 300);
    EXPECT_TRUE(encode(image, 720, 200) == fresh);
    for (int height : {37, 401, 999}) {
        SCOPED_TRACE(height);
        encode(like, 720, height);
        EXPECT_TRUE(encode(image, 720, 200) == fresh);
    }
}

// The bytes of an image are its own: the same on a fresh worker, on one that made it before,
// and on one that made some 64 MiB of other images first (an encoder once cleared its table of
// places in the middle of whichever image crossed that count, and gave other bytes).
TEST(PngNibbles, AnImageGivesTheSameBytesWhateverItsWorkerMadeBefore) {
    std::mt19937 rng(5);
    constexpr int kWidth = 720, kHeight = 4000;
    const size_t stride = png_nibble_stride(kWidth);
    // Runs of colours, and rows copied from 5 to 40 rows above: matches found by the table.
    std::vector<uint8_t> rows(stride * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = rows.data() + static_cast<size_t>(y) * stride;
        if (y > 40 && rng() % 2) {
            std::copy_n(row - (5 + rng() % 36) * stride, stride, row);
            continue;
        }
        for (size_t x = 0; x < stride; ++x)
            row[x] = x && rng() % 6 ? row[x - 1] : static_cast<uint8_t>(rng() % 7 * 0x13);
    }
    uint32_t palette[16] = {};
    auto encode = [&](const uint8_t* (*row_of)(const std::vector<uint8_t>&, size_t, int),
                      const std::vector<uint8_t>& from, int height) {
        std::vector<uint8_t> png;
        std::string error;
        EXPECT_TRUE(encode_png_nibbles(
            kWidth, height, palette, [&](int y) { return row_of(from, stride, y); }, png, error,
            kGlyphWidth))
            << error;
        return png;
    };
    const auto image_row = [](const std::vector<uint8_t>& r, size_t s, int y) {
        return r.data() + static_cast<size_t>(y) * s;
    };
    const auto blank_row = [](const std::vector<uint8_t>& r, size_t, int) { return r.data(); };

    std::vector<uint8_t> fresh, again, after_others;
    std::thread([&] { fresh = encode(image_row, rows, kHeight); }).join();
    std::thread([&] {
        const std::vector<uint8_t> blank(stride, 0);
        // Blank lines up to half this image short of 64 MiB, then the image.
        const int lines = static_cast<int>(((size_t{1} << 26) - rows.size() / 2) / (stride + 1));
        encode(blank_row, blank, lines);
        after_others = encode(image_row, rows, kHeight);
        again = encode(image_row, rows, kHeight);
    }).join();
    EXPECT_TRUE(after_others == fresh) << after_others.size() << " bytes, fresh " << fresh.size();
    EXPECT_TRUE(again == fresh);
}

// Fewer than 16 colours, with their alpha: the palette holds those, and a tRNS chunk their alpha.
TEST(PngNibbles, APaletteOfFewerColoursWithAlphaKeepsThem) {
    const uint32_t colours[3] = {0x00000000u, 0xFF112233u, 0x80445566u};
    const int width = 5, height = 2;
    const uint8_t rows[2][3] = {{0x01, 0x20, 0x10}, {0x22, 0x11, 0x00}};
    PngNibbleWriter writer;
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(writer.begin(width, height, colours, 3, true, png, error)) << error;
    for (const auto& r : rows) writer.add(r);
    writer.finish();
    spng_ctx* ctx = spng_ctx_new(0);
    ASSERT_TRUE(ctx);
    spng_set_png_buffer(ctx, png.data(), png.size());
    spng_plte plte{};
    spng_trns trns{};
    EXPECT_EQ(spng_get_plte(ctx, &plte), 0);
    EXPECT_EQ(spng_get_trns(ctx, &trns), 0);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    EXPECT_EQ(spng_decode_image(ctx, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS),
              0);
    spng_ctx_free(ctx);
    EXPECT_EQ(plte.n_entries, 3u);
    EXPECT_EQ(trns.n_type3_entries, 3u);
    EXPECT_EQ(trns.type3_alpha[2], 0x80);
    // Row 1, pixel 0: colour 2 (0x445566 at alpha 0x80); row 0, pixel 1: colour 1.
    EXPECT_EQ(rgba[(5 + 0) * 4 + 0], 0x44);
    EXPECT_EQ(rgba[(5 + 0) * 4 + 3], 0x80);
    EXPECT_EQ(rgba[1 * 4 + 1], 0x22);
    EXPECT_EQ(rgba[1 * 4 + 3], 0xFF);
    EXPECT_FALSE(writer.begin(width, height, colours, 0, false, png, error));
}

TEST(PngNibbles, AnEmptyImageIsRefused) {
    const uint32_t palette[16] = {};
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_FALSE(encode_png_nibbles(
        0, 5, palette, [](int) { return nullptr; }, png, error));
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

} // namespace
