// The RGB renderer: colours through the palette registers and the DAC, blinking, the ninth
// column, scan-line scrolling by start address and preset row scan, and the hardware cursor.
#include "host/render/png_writer.h"
#include "host/render/rgb_renderer.h"
#include "support/temp_tree.h"

#include "pc/devices/dac.h"
#include "pc/frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

class RgbRenderer : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        font_ = new VgaFont;
        vga_font_baked(*font_);
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override {
        frame_ = std::make_unique<Frame>();
        Dac dac;
        dac_default(dac);
        frame_->dac = dac.rgb;
        for (size_t i = 0; i < frame_->text.size(); i += 2) {
            frame_->text[i] = ' ';
            frame_->text[i + 1] = 0x07;
        }
        frame_->cursor_start = 0x20; // hidden unless a test shows it
    }

    void put(int cell, uint8_t ch, uint8_t attr) {
        frame_->text[cell * 2] = ch;
        frame_->text[cell * 2 + 1] = attr;
    }
    std::vector<uint32_t> render() const {
        std::vector<uint32_t> px(kScreenWidth * kScreenHeight);
        render_frame(*frame_, *font_, px.data());
        return px;
    }
    // The 720 pixels of screen line y.
    static std::vector<uint32_t> line(const std::vector<uint32_t>& px, int y) {
        return {px.begin() + y * kScreenWidth, px.begin() + (y + 1) * kScreenWidth};
    }
    // Fills the text memory with rows that differ in every scan line: row r holds character
    // 'A' + r % 26 on background r % 8, so that a shift by any number of lines shows.
    void fill_rows(int rows) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 80; ++c)
                put(r * 80 + c, static_cast<uint8_t>(0xB0 + (r + c) % 48),
                    static_cast<uint8_t>(((r % 8) << 4) | (15 - r % 15)));
    }

    static VgaFont* font_;
    std::unique_ptr<Frame> frame_;
};

VgaFont* RgbRenderer::font_ = nullptr;

constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kRed = 0xAA0000, kBrown = 0xAA5500,
                   kLightGrey = 0xAAAAAA, kYellow = 0xFFFF55, kWhite = 0xFFFFFF;

} // namespace

TEST(DacScale, SixBitsToEight) {
    const uint8_t rgb[] = {63, 42, 21};
    EXPECT_EQ(dac_to_xrgb(rgb), 0xFFAA55u);
    const uint8_t low[] = {0, 1, 32};
    EXPECT_EQ(dac_to_xrgb(low), 0x000482u); // 4.05 and 129.5 round to 4 and 130
}

TEST_F(RgbRenderer, ColoursComeThroughThePaletteRegistersAndTheDac) {
    struct Case {
        uint8_t attr;
        uint32_t fg, bg;
    } cases[] = {
        {0x1E, kYellow, kBlue},   // colours 8-15 are DAC entries 38h-3Fh
        {0x06, kBrown, kBlack},   // colour 6 is DAC entry 14h
        {0xF4, kRed, kLightGrey}, // bit 7 is blink, not a bright background
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "attr " << int(c.attr));
        put(0, 0xDB, c.attr); // full block: all foreground
        put(1, ' ', c.attr);  // blank: all background
        auto px = render();
        EXPECT_EQ(px[3 * kScreenWidth + 4], c.fg);
        EXPECT_EQ(px[3 * kScreenWidth + 9 + 4], c.bg);
    }
    // A changed DAC entry changes every colour that maps to it.
    frame_->dac[0x3E * 3 + 2] = 63;
    put(0, 0xDB, 0x0E);
    EXPECT_EQ(render()[0], kWhite);
}

TEST_F(RgbRenderer, BlinkingForegroundFollowsTheFramePhase) {
    put(0, 0xDB, 0x9E); // blinking yellow on blue
    put(1, 0xDB, 0x1E); // steady
    for (uint64_t n : {0, 15, 16, 31, 32}) {
        frame_->number = n;
        auto px = render();
        SCOPED_TRACE(n);
        EXPECT_EQ(px[kScreenWidth * 8 + 4], frame_->blink_on() ? kYellow : kBlue);
        EXPECT_EQ(px[kScreenWidth * 8 + 9 + 4], kYellow);
    }
}

TEST_F(RgbRenderer, NinthColumnRepeatsTheEighthOnlyForLineGraphics) {
    // Characters whose eighth column is lit somewhere, inside and outside C0h-DFh.
    const uint8_t chars[] = {0xC0, 0xC4, 0xC5, 0xDB, 0xDE, 0xDF, 0xB0, 0xB1, 0xB2, 0x08};
    for (int i = 0; i < 10; ++i) put(i, chars[i], 0x0F);
    auto px = render();
    for (int i = 0; i < 10; ++i) {
        const bool graphics = chars[i] >= 0xC0 && chars[i] <= 0xDF;
        int lit_eighth = 0;
        for (int y = 0; y < 16; ++y) {
            const uint32_t eighth = px[y * kScreenWidth + i * 9 + 7];
            const uint32_t ninth = px[y * kScreenWidth + i * 9 + 8];
            lit_eighth += eighth == kWhite;
            EXPECT_EQ(ninth, graphics ? eighth : kBlack)
                << std::hex << int(chars[i]) << " line " << std::dec << y;
        }
        EXPECT_GT(lit_eighth, 0) << std::hex << int(chars[i]);
    }
}

TEST_F(RgbRenderer, PresetRowScanShiftsThePictureUpAndShowsA26thRow) {
    fill_rows(26);
    const auto unshifted = render();
    frame_->start_address = 80;
    const auto next_row = render();
    frame_->start_address = 0;
    frame_->preset_row_scan = 5;
    const auto shifted = render();

    for (int y = 0; y < 395; ++y) ASSERT_EQ(line(shifted, y), line(unshifted, y + 5)) << y;
    // The last five lines are the top of row 26, which the unshifted screen does not show.
    for (int y = 395; y < 400; ++y) ASSERT_EQ(line(shifted, y), line(next_row, y - 11)) << y;
    EXPECT_NE(line(shifted, 399), line(unshifted, 399));
}

TEST_F(RgbRenderer, StartAddressPicksTheFirstRowAndWrapsWithinTextMemory) {
    fill_rows(26);
    const auto top = render();
    frame_->start_address = 80;
    const auto down = render();
    for (int y = 0; y < 384; ++y) ASSERT_EQ(line(down, y), line(top, y + 16)) << y;

    // A start 40 cells before the end of the 32 KiB: the first row's right half comes from the
    // start of text memory.
    frame_->start_address = 16384 - 40;
    put(16384 - 40, 0xDB, 0x0C);
    put(16384 - 1, 0xDB, 0x0A);
    put(0, 0xDB, 0x09);
    const auto wrapped = render();
    EXPECT_EQ(wrapped[4], 0xFF5555u);          // column 0: the cell 40 before the end
    EXPECT_EQ(wrapped[39 * 9 + 4], 0x55FF55u); // column 39: the last cell
    EXPECT_EQ(wrapped[40 * 9 + 4], 0x5555FFu); // column 40: cell 0
}

TEST_F(RgbRenderer, CursorShowsInItsScanLinesWhenOnAndOnScreen) {
    put(2 * 80 + 5, 'x', 0x1C); // light red on blue
    frame_->cursor_location = 2 * 80 + 5;
    frame_->cursor_start = 0x0D;
    frame_->cursor_end = 0x0E;
    auto cursor_lines = [&](int row, int col) {
        auto px = render();
        std::vector<int> lit;
        for (int y = 0; y < 16; ++y) {
            bool full = true;
            for (int x = 0; x < 9; ++x)
                full &= px[(row * 16 + y) * kScreenWidth + col * 9 + x] == 0xFF5555u;
            if (full) lit.push_back(y);
        }
        return lit;
    };
    const std::vector<int> shape{13, 14}, none{};

    frame_->number = 0;
    EXPECT_EQ(cursor_lines(2, 5), shape);
    frame_->number = 8; // the off phase of the cursor's flash
    EXPECT_EQ(cursor_lines(2, 5), none);
    frame_->number = 16;
    frame_->cursor_start = 0x2D; // hidden by bit 5
    EXPECT_EQ(cursor_lines(2, 5), none);
    frame_->cursor_start = 0x00;
    frame_->cursor_end = 0x0F; // a block cursor
    EXPECT_EQ(cursor_lines(2, 5).size(), 16u);

    // The location is absolute in text memory: with the screen started a row further down the
    // cursor shows a row higher, and above the start address it does not show at all.
    frame_->cursor_start = 0x0D;
    frame_->cursor_end = 0x0E;
    frame_->start_address = 80;
    EXPECT_EQ(cursor_lines(1, 5), shape);
    frame_->start_address = 3 * 80;
    auto px = render();
    for (uint32_t p : px) ASSERT_NE(p, 0xFF5555u);
}

TEST_F(RgbRenderer, CellsRenderInTheDefaultPaletteAndToPng) {
    std::vector<uint8_t> cells(2 * 80 * 2, 0);
    cells[0] = 0xDB;
    cells[1] = 0x8E; // blinking: drawn in its visible phase
    cells[80 * 2] = 'A';
    cells[80 * 2 + 1] = 0x17;
    std::vector<uint32_t> px;
    render_cells(cells.data(), 2, *font_, px);
    ASSERT_EQ(px.size(), size_t(720 * 32));
    EXPECT_EQ(px[0], kYellow);
    EXPECT_EQ(px[16 * 720 + 9 * 79], kBlack); // an empty cell: black
    bool has_a = false;
    for (int y = 16; y < 32; ++y)
        for (int x = 0; x < 9; ++x) has_a |= px[y * 720 + x] == kLightGrey;
    EXPECT_TRUE(has_a);

    const TempTree tree;
    ASSERT_FALSE(tree.path.empty());
    const auto& dir = tree.path;
    std::string error;
    ASSERT_TRUE(write_png((dir / "cells.png").string(), px.data(), 720, 32, error)) << error;
    std::ifstream in(dir / "cells.png", std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), "\x89PNG\r\n\x1a\n");

    EXPECT_FALSE(write_png((dir / "no" / "such.png").string(), px.data(), 720, 32, error));
    EXPECT_NE(error.find("such.png"), std::string::npos) << error;
}
