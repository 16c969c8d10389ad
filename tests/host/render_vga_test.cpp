// The VGA's registers beyond mode 3 as the renderer, the terminal's pixels and cells and the
// 4-bit images draw them: iCE backgrounds, pixel panning over a wider logical line, 8-dot
// characters, the character generator's fonts (8×8 with 50 rows, an Amiga font, 512
// characters) and a code page's characters in cells.
#include "host/render/png_writer.h"
#include "host/render/rgb_renderer.h"
#include "host/terminal/cells/cell_diff.h"
#include "host/terminal/pixels/pixel_screen.h"
#include "program/fonts/font_catalogue.h"
#include "support/kitty_decoder.h"
#include "support/terminal_screen_model.h"
#include "support/vga_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class VgaRender : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        font_ = new VgaFont;
        vga_font_baked(*font_);
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    // The frame's picture and its width.
    std::vector<uint32_t> render(const Frame& f, int& width) {
        ScreenReadout r;
        screen_readout(f, r);
        width = r.pixel_width();
        std::vector<uint32_t> px(static_cast<size_t>(width) * kScreenHeight);
        render_readout(r, *font_, px.data());
        return px;
    }
    static std::array<uint32_t, 16> palette() {
        Dac d;
        dac_default(d);
        return text_palette(d.rgb.data());
    }
    static VgaFont* font_;
};

VgaFont* VgaRender::font_ = nullptr;

// Whether the glyph of a catalogue font shows at a cell whose top-left pixel is (x0, y0): its
// dots in fg, the rest not.
void expect_glyph(const std::vector<uint32_t>& px, int width, int x0, int y0,
                  const CatalogueFont& f, uint8_t ch, uint32_t fg) {
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool dot = f.glyphs[ch * f.height + y] & (0x80 >> x);
            ASSERT_EQ(px[static_cast<size_t>(y0 + y) * width + x0 + x] == fg, dot)
                << f.name << " '" << ch << "' dot " << x << "," << y;
        }
}

} // namespace

TEST_F(VgaRender, TheCatalogueVgaFontIsTheFontTheRendererDraws) {
    const CatalogueFont& vga = font_catalogue_vga();
    for (int c = 0; c < 256; ++c)
        for (int y = 0; y < 16; ++y) {
            uint8_t low = 0;
            for (int x = 0; x < 8; ++x)
                if (font_->glyphs[c][y] >> x & 1) low |= static_cast<uint8_t>(0x80 >> x);
            ASSERT_EQ(vga.glyphs[c * 16 + y], low) << "character " << c << " line " << y;
        }
}

TEST_F(VgaRender, BlinkDisabledGivesBrightBackgroundsInBothPhases) {
    const auto pal = palette();
    struct Case {
        bool ice;
        uint64_t frame;
        uint32_t bg, fg_dot;
    } cases[] = {
        {false, 0, pal[4], pal[15]},  // blink: background 4, foreground shown
        {false, 16, pal[4], pal[4]},  // blink off phase: foreground hidden
        {true, 0, pal[12], pal[15]},  // iCE: background 12
        {true, 16, pal[12], pal[15]}, // and no blink
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ice " << c.ice << " frame " << c.frame);
        VgaMachine v;
        if (c.ice) v.attribute(0x10, 0x04);
        v.put(0, "\xDB ", 0xCF); // a full block and a blank: foreground and background
        Frame f = v.frame();
        f.number = c.frame;
        int w = 0;
        const auto px = render(f, w);
        EXPECT_EQ(px[3 * w + 2], c.fg_dot);
        EXPECT_EQ(px[3 * w + 9 + 2], c.bg);
    }
}

TEST_F(VgaRender, PixelPanningShiftsAWiderLogicalLineByDots) {
    VgaMachine v;
    v.crtc(0x13, 80); // a logical line of 160 cells
    for (int row = 0; row < 26; ++row)
        for (int col = 0; col < 160; ++col)
            v.put(static_cast<uint32_t>(row * 160 + col), col == 80 ? "\xDB" : "\xB1",
                  static_cast<uint8_t>(1 + (row + col) % 15));
    int w = 0;
    const auto still = render(v.frame(), w);
    ASSERT_EQ(w, 720);
    v.attribute(0x13, 0x04); // 5 dots in 9-dot text
    const auto panned = render(v.frame(), w);
    for (int y = 0; y < kScreenHeight; y += 7)
        for (int x = 0; x + 5 < 720; ++x)
            ASSERT_EQ(panned[y * 720 + x], still[y * 720 + x + 5]) << x << "," << y;
    // The 81st cell of the line comes in at the right edge: a full block in its colour.
    EXPECT_EQ(panned[5 * 720 + 719], palette()[1 + 80 % 15]);
    // A start address one cell on and no panning: the view moved by a whole column.
    v.attribute(0x13, 0x08);
    v.crtc(0x0D, 1);
    const auto column = render(v.frame(), w);
    for (int x = 0; x + 9 < 720; ++x) ASSERT_EQ(column[3 * 720 + x], still[3 * 720 + x + 9]);
}

TEST_F(VgaRender, FontsOfTheCharacterGeneratorAreDrawn) {
    struct Case {
        const char* what;
        const char* font; // loaded with AX=1110h from the catalogue; null: the ROM's 8×8
        bool eight_dots;
    } cases[] = {
        {"ROM 8x8, 50 rows", nullptr, false},
        {"IBM VGA50 by name, 8-dot", "IBM VGA50", true},
        {"Amiga Topaz 2 by name, 8-dot", "Amiga Topaz 2", true},
        {"IBM EGA by name", "IBM EGA", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.font && !font_catalogue_has(c.font)) {
            ADD_FAILURE() << c.font << " was not baked (scripts/setup installs its package)";
            continue;
        }
        VgaMachine v;
        const CatalogueFont& f = c.font ? font_catalogue_find(c.font) : font_catalogue_rom(8);
        if (c.font)
            v.bios(0x1110, static_cast<uint16_t>(f.height << 8), 256, 0, f.glyphs);
        else
            v.bios(0x1112);
        if (c.eight_dots) v.sequencer(0x01, 0x01);
        const int rows = 400 / f.height, last = rows - 1;
        v.put(static_cast<uint32_t>(last * 80 + 79), "g", 0x0E);
        v.put(static_cast<uint32_t>(last * 80 + 78), "A", 0x0E);
        int w = 0;
        const auto px = render(v.frame(), w);
        const int cw = c.eight_dots ? 8 : 9;
        EXPECT_EQ(w, 80 * cw);
        expect_glyph(px, w, 79 * cw, last * f.height, f, 'g', palette()[14]);
        expect_glyph(px, w, 78 * cw, last * f.height, f, 'A', palette()[14]);
    }
}

TEST_F(VgaRender, FiveHundredTwelveCharactersTakeAttributeBit3AsTheFontsHighBit) {
    if (!font_catalogue_has("IBM EGA")) GTEST_SKIP() << "fonts-pc was not installed at build";
    VgaMachine v;
    const CatalogueFont& other = font_catalogue_rom(14);
    v.bios(0x1101, 0x0001); // the 8×14 font into map 1, the height left at 16
    v.bios(0x1103, 0x0004); // map A = 1 for attribute bit 3
    v.put(81, "A", 0x07);
    v.put(82, "A", 0x0F); // bit 3: map 1, in colour 7
    int w = 0;
    const auto px = render(v.frame(), w);
    expect_glyph(px, w, 9, 16, font_catalogue_vga(), 'A', palette()[7]);
    expect_glyph(px, w, 18, 16, other, 'A', palette()[7]);
}

TEST_F(VgaRender, TheTerminalsPixelsShowWhatTheRendererDraws) {
    auto view = std::make_unique<PixelView>();
    view->geometry = {80, 25, 9, 22};
    KittyDecoder terminal;
    struct Case {
        const char* what;
        std::function<void(VgaMachine&)> program;
    } cases[] = {
        {"iCE", [](VgaMachine& v) { v.attribute(0x10, 0x04); }},
        {"panned", [](VgaMachine& v) { v.attribute(0x13, 0x02); }},
        {"8x8 font, 8-dot",
         [](VgaMachine& v) {
             v.bios(0x1112);
             v.sequencer(0x01, 0x01);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VgaMachine v;
        for (uint32_t i = 0; i < 4000; ++i)
            v.put(i, i % 3 ? "\xB2" : "a", static_cast<uint8_t>(0x80 | (i * 7 % 127)));
        c.program(v);
        Frame f = v.frame();
        f.number = 16; // the blink's off phase
        ScreenReadout r;
        screen_readout(f, r);
        std::string out;
        encode_pixels(*view, f, r, *font_, out);
        terminal.feed(out);
        int w = 0, h = 0, want_w = 0;
        const auto shown = terminal.shown(w, h);
        const auto want = render(f, want_w);
        EXPECT_EQ(w, want_w);
        EXPECT_TRUE(shown == want);
    }
    EXPECT_TRUE(terminal.faults.empty()) << terminal.faults.front();
}

TEST(VgaCells, IceBackgroundsAndACodePagesCharactersReachTheTerminal) {
    VgaMachine v;
    v.attribute(0x10, 0x04);
    v.put(0, "\x80\x9B", 0xC1);
    const CatalogueFont& cyrillic = font_catalogue_find("IBM VGA 866");
    if (!font_catalogue_has("IBM VGA 866")) GTEST_SKIP() << "console-data was not installed";
    v.bios(0x1110, 0x1000, 256, 0, cyrillic.glyphs, cyrillic.unicode);
    Frame f = v.frame();
    f.number = 16; // the blink's off phase: iCE shows the foreground all the same
    TermScreen s;
    screen_from_frame(f, ColourDepth::TrueColour, s);
    Dac d;
    dac_default(d);
    const auto pal = text_palette(d.rgb.data());
    EXPECT_EQ(s.cells[0].bg, terminal_colour(ColourDepth::TrueColour, pal[12]));
    EXPECT_EQ(s.cells[0].fg, terminal_colour(ColourDepth::TrueColour, pal[1]));
    TermView view;
    std::string out;
    encode_screen(view, 80, 25, s, out);
    ScreenModel term(80, 25, ColourDepth::TrueColour);
    term.feed(out);
    EXPECT_EQ(term.at(0, 0).glyph, U'\u0410'); // А
    EXPECT_EQ(term.at(1, 0).glyph, U'\u042B'); // Ы
}

TEST_F(VgaRender, StyledCellsAsPixelsAndFourBitImagesShowIceAndFonts) {
    const CatalogueFont* topaz =
        font_catalogue_has("Amiga Topaz 2") ? &font_catalogue_find("Amiga Topaz 2") : nullptr;
    struct Case {
        const char* what;
        CellStyle style;
    } cases[] = {
        {"iCE, 44 columns", {44, true, 9, nullptr}},
        {"blink, 8-dot, 8x8", {44, false, 8, &font_catalogue_rom(8)}},
        {"iCE, Amiga", {44, true, 8, topaz}},
        {"stretched to the CRT's aspect", {44, true, 9, nullptr, true}},
    };
    const auto pal = palette();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> cells(2 * 44 * 2, 0);
        for (int i = 0; i < 88; ++i) {
            cells[i * 2] = static_cast<uint8_t>(i % 2 ? 'M' : ' ');
            cells[i * 2 + 1] = 0xE2; // background 14 in iCE, 6 with blink
        }
        std::vector<uint32_t> px;
        render_cells_styled(cells.data(), 2, c.style, *font_, px);
        const int w = c.style.width(), h = c.style.height(2);
        ASSERT_EQ(h, c.style.stretch ? 44 : 2 * c.style.line_height()); // 32 lines × 1.35
        EXPECT_EQ(px.size(), static_cast<size_t>(w) * h);
        EXPECT_EQ(px[0], c.style.ice ? pal[14] : pal[6]);
        if (c.style.stretch) { // each row the scan line the 4:3 monitor shows there
            CellStyle square = c.style;
            square.stretch = false;
            std::vector<uint32_t> flat;
            render_cells_styled(cells.data(), 2, square, *font_, flat);
            for (int y = 0; y < h; ++y)
                ASSERT_TRUE(std::equal(px.begin() + y * w, px.begin() + (y + 1) * w,
                                       flat.begin() + (y * 400 / 540) * w))
                    << "row " << y;
        }
        std::vector<uint8_t> packed(png_nibble_stride(w) * h);
        uint32_t colours[16];
        render_cells_nibbles_styled(cells.data(), 2, c.style, *font_, packed.data(), colours);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t b = packed[y * png_nibble_stride(w) + x / 2];
                ASSERT_EQ(colours[x % 2 ? b & 15 : b >> 4], px[static_cast<size_t>(y) * w + x])
                    << x << "," << y;
            }
    }
}

TEST(VgaCells, AWiderTerminalShowsAsManyColumnsOfAWideLogicalLine) {
    struct Case {
        const char* what;
        uint8_t offset; // CRTC 13h: words a line
        int term_cols, cols, origin;
    } cases[] = {
        {"mode 3 in a wide terminal: 80 columns, centred", 40, 132, 80, 26},
        {"a line of 200 cells in 132 columns", 100, 132, 132, 0},
        {"a line of 100 cells in 132 columns", 50, 132, 100, 16},
        {"a line of 200 cells in 80 columns", 100, 80, 80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VgaMachine v;
        v.crtc(0x13, c.offset);
        const int line = c.offset * 2;
        for (int row = 0; row < 26; ++row)
            for (int col = 0; col < line; ++col)
                v.put(static_cast<uint32_t>(row * line + col), col % 10 == 9 ? "|" : "-",
                      static_cast<uint8_t>(1 + col % 15));
        v.crtc(0x0A, 0x20); // no cursor
        TermScreen s;
        screen_from_frame(v.frame(), ColourDepth::TrueColour, s, c.term_cols);
        ASSERT_EQ(s.cols, c.cols);
        TermView view;
        std::string out;
        encode_screen(view, c.term_cols, 25, s, out);
        ScreenModel term(c.term_cols, 25, ColourDepth::TrueColour);
        term.feed(out);
        EXPECT_TRUE(model_shows(term, s, c.origin, 0));
        EXPECT_EQ(term.at(c.origin + c.cols - 1, 24).glyph, (c.cols - 1) % 10 == 9 ? U'|' : U'-');
        EXPECT_EQ(term.control_bytes, 0);
    }
}

TEST(VgaCells, ATallerTerminalShowsAllFiftyRowsOfTheEightByEightScreen) {
    struct Case {
        int term_rows, rows;
    } cases[] = {{60, 50}, {40, 40}, {25, 25}, {24, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.term_rows << " terminal rows");
        VgaMachine v;
        v.bios(0x1112); // 50 rows of 8 scan lines
        v.crtc(0x0A, 0x20);
        for (int row = 0; row < 50; ++row)
            v.put(static_cast<uint32_t>(row * 80), std::to_string(row).c_str(), 0x07);
        TermScreen s;
        screen_from_frame(v.frame(), ColourDepth::TrueColour, s, 80, c.term_rows);
        ASSERT_EQ(s.rows, c.rows);
        TermView view;
        std::string out;
        encode_screen(view, 80, c.term_rows, s, out);
        ScreenModel term(80, c.term_rows, ColourDepth::TrueColour);
        term.feed(out);
        const int shown = std::min(c.rows, c.term_rows);
        EXPECT_TRUE(model_shows(term, s, 0, (c.term_rows - shown) / 2, 0, shown));
        EXPECT_EQ(term.at(0, (c.term_rows - shown) / 2 + shown - 1).glyph,
                  static_cast<char32_t>('0' + (shown - 1) / 10));
    }
}
