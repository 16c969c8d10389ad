// 24-bit and 256-colour sequences in the extended view: what each form records for the cells
// it colours, the fit of a picture's colours into the DAC's 16 entries (exact up to 16, the
// most used beyond, iCE where more than 8 backgrounds are used), the same sequences in the
// default view, and the DAC (with the cells and pixels drawn from it) while such a picture is
// shown.
#include "host/render/rgb_renderer.h"
#include "host/render/vga_font.h"
#include "host/terminal/cells/cell_diff.h"
#include "host/terminal/cells/colour_depth.h"
#include "pc/devices/dac.h"
#include "pc/devices/screen_readout.h"
#include "pc/dos/memory/memory_dos.h"
#include "pc/runtime/console.h"
#include "program/records/cell_colours.h"
#include "program/viewer/scroll_viewer.h"
#include "program/viewer/view_preparation.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr long kAttribute = -1; // the cell's attribute gives this colour

void interpret(Program& p, const std::string& bytes) {
    interpret_bytes(p, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::string esc(const std::string& s) {
    return "\x1b[" + s;
}

// The 24-bit colours recorded for a cell of row 0: foreground, then background.
std::pair<long, long> recorded(const Program& p, int column) {
    const CellColours& t = p.colours;
    const auto cell = static_cast<std::size_t>(column);
    if (!t.used || cell >= t.cells.size()) return {kAttribute, kAttribute};
    const uint32_t e = t.cells[cell];
    auto colour = [&](uint16_t n) {
        return n == kAttributeColour ? kAttribute : long{t.colour[n]};
    };
    return {colour(e & 0xFFFF), colour(static_cast<uint16_t>(e >> 16))};
}

// The colours a cell of row 0 shows through the picture's palette: foreground, background.
std::pair<uint32_t, uint32_t> shown(const Program& p, int column) {
    const uint8_t a = p.render_buffer[column * 2 + 1];
    const int bg = (a >> 4) & (p.layout.ice ? 15 : 7);
    return {p.layout.rgb[a & 15], p.layout.rgb[bg]};
}

struct SequenceCase {
    const char* name;
    std::string bytes; // ends with the cell written in column 0
    long fg, bg;       // recorded for column 0
    uint8_t attribute; // column 0's attribute as interpreted
};

// Interprets the case in the extended view and checks what column 0 records and shows.
void expect_sequence(const SequenceCase& c) {
    SCOPED_TRACE(c.name);
    TestProgram t(nullptr, true);
    std::string transcript;
    t.m.console.transcript = &transcript;
    interpret(t.p(), c.bytes);
    t.m.console.transcript = nullptr;
    EXPECT_EQ(recorded(t.p(), 0), std::make_pair(c.fg, c.bg));
    EXPECT_EQ(transcript.find("invalid"), std::string::npos) << transcript;
    // What the cell shows: the 24-bit colours, the rest from the attribute as interpreted.
    const Program& p = t.p();
    if (!p.layout.has_palette) {
        EXPECT_EQ(p.render_buffer[1], c.attribute);
        return;
    }
    const uint32_t fg = c.fg != kAttribute ? c.fg : vga_colour(c.attribute & 15);
    const uint32_t bg = c.bg != kAttribute ? c.bg : vga_colour(c.attribute >> 4 & 7);
    EXPECT_EQ(shown(p, 0), std::make_pair(fg, bg));
}

TEST(TrueColour, EachFormRecordsItsColourForTheCellsItColours) {
    const SequenceCase cases[] = {
        {"PabloDraw foreground", esc("1;10;20;30tX"), 0x0A141E, kAttribute, 0x07},
        {"PabloDraw background", esc("0;10;20;30tX"), kAttribute, 0x0A141E, 0x07},
        {"PabloDraw, other selector", esc("2;10;20;30tX"), kAttribute, kAttribute, 0x07},
        {"PabloDraw, held at 255", esc("1;300;20;99999999999tX"), 0xFF14FF, kAttribute, 0x07},
        {"PabloDraw, missing parts are 0", esc("1;10tX"), 0x0A0000, kAttribute, 0x07},
        {"38;2", esc("38;2;1;2;3mX"), 0x010203, kAttribute, 0x07},
        {"48;2 with bold after it", esc("48;2;1;2;3;1mX"), kAttribute, 0x010203, 0x0F},
        {"38;2, held and missing", esc("38;2;256;7mX"), 0xFF0700, kAttribute, 0x07},
        {"38;5 cube", esc("38;5;196mX"), 0xFF0000, kAttribute, 0x07},
        {"38;5 cube, middle", esc("38;5;110mX"), 0x87AFD7, kAttribute, 0x07},
        {"48;5 grey", esc("48;5;244mX"), kAttribute, 0x808080, 0x07},
        {"38;5 system red is the VGA's", esc("38;5;1mX"), 0xAA0000, kAttribute, 0x07},
        {"38;5 bright red", esc("38;5;9mX"), 0xFF5555, kAttribute, 0x07},
        {"38;5 held at 255", esc("38;5;300mX"), 0xEEEEEE, kAttribute, 0x07},
        {"38 alone", esc("38mX"), kAttribute, kAttribute, 0x07},
        {"38 with another selector takes it", esc("38;7;1mX"), kAttribute, kAttribute, 0x0F},
        {"0 gives both back", esc("38;2;1;2;3;48;5;20;0mX"), kAttribute, kAttribute, 0x07},
        {"31 gives the foreground back", esc("38;2;1;2;3;48;2;4;5;6;31mX"), kAttribute, 0x040506,
         0x04},
        {"44 gives the background back", esc("38;2;1;2;3;48;2;4;5;6;44mX"), 0x010203, kAttribute,
         0x17},
        {"39 and 49", esc("38;2;1;2;3;48;2;4;5;6;39m") + esc("49mX"), kAttribute, kAttribute, 0x07},
        {"ordinary cell after a coloured one", esc("38;2;1;2;3mA\r") + esc("0mX"), kAttribute,
         kAttribute, 0x07},
        {"a clear forgets the cells", esc("38;2;1;2;3mX") + esc("2J"), kAttribute, kAttribute,
         0x00},
    };
    for (const SequenceCase& c : cases) expect_sequence(c);
}

TEST(TrueColour, TheColonFormsAreSubParametersOfOneParameter) {
    const SequenceCase cases[] = {
        {"38:2 with the colour space", esc("38:2::10:20:30mX"), 0x0A141E, kAttribute, 0x07},
        {"38:2 with a colour space id", esc("38:2:1:10:20:30mX"), 0x0A141E, kAttribute, 0x07},
        {"38:2 without the colour space", esc("38:2:10:20:30mX"), 0x0A141E, kAttribute, 0x07},
        {"48:2 then bold", esc("48:2::1:2:3;1mX"), kAttribute, 0x010203, 0x0F},
        {"48:2 short, missing parts 0", esc("48:2:1:2mX"), kAttribute, 0x010200, 0x07},
        {"38:2, the tolerance fields taken", esc("38:2::1:2:3:4:5:6;5mX"), 0x010203, kAttribute,
         0x87},
        {"38:5", esc("38:5:196mX"), 0xFF0000, kAttribute, 0x07},
        {"48:5 then a colon form", esc("48:5:244;38:2:1:2:3mX"), 0x010203, 0x808080, 0x07},
        {"38:5 held at 255", esc("38:5:999mX"), 0xEEEEEE, kAttribute, 0x07},
        {"another selector takes its sub-parameters", esc("38:7:1;1mX"), kAttribute, kAttribute,
         0x0F},
        {"a sub-parameter of another code does nothing", esc("4:3;31mX"), kAttribute, kAttribute,
         0x04},
        {"colon and semicolon forms mixed", esc("38;2;9;9;9;48:2::4:5:6mX"), 0x090909, 0x040506,
         0x07},
    };
    for (const SequenceCase& c : cases) expect_sequence(c);
    // Elsewhere the sub-parameters are left out: the column is the second parameter.
    TestProgram t(nullptr, true);
    interpret(t.p(), esc("2:9;5HX"));
    EXPECT_EQ(t.p().render_buffer[line_bytes(t.p().layout) + 4 * 2], 'X');
}

TEST(TrueColour, TheDefaultViewEndsTheParametersAtAColon) {
    // The colon is the sequence's final, which does nothing; what follows is text.
    TestProgram t;
    std::string transcript;
    t.m.console.transcript = &transcript;
    interpret(t.p(), esc("38:2::255:0:0mX"));
    t.m.console.transcript = nullptr;
    const std::string text = "2::255:0:0mX";
    for (std::size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(t.p().render_buffer[2 * i], text[i]) << i;
        EXPECT_EQ(t.p().render_buffer[2 * i + 1], 0x07) << i;
    }
    EXPECT_EQ(transcript, "");
    EXPECT_FALSE(t.p().colours.used);
}

TEST(TrueColour, TheDefaultViewKeepsItsRules) {
    // The DOS program's dialect: 't' is a final that does nothing, 38 and the numbers after it
    // are codes of their own (1 is bold), each unknown one reported on the console.
    struct Case {
        std::string bytes;
        uint8_t attribute;
        const char* reports;
    };
    const Case cases[] = {
        {esc("0;10;20;30tX"), 0x07, ""},
        {esc("38;2;1;2;3mX"), 0x0F, "38 2 2 3 "},
        {esc("48;5;4mX"), 0x87, "48 "},
        {esc("1;5;10;20tX"), 0x07, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(1));
        TestProgram t;
        std::string transcript;
        t.m.console.transcript = &transcript;
        interpret(t.p(), c.bytes);
        t.m.console.transcript = nullptr;
        EXPECT_EQ(t.p().render_buffer[0], 'X');
        EXPECT_EQ(t.p().render_buffer[1], c.attribute);
        EXPECT_FALSE(t.p().colours.used);
        EXPECT_FALSE(t.p().layout.has_palette);
        std::string codes;
        for (std::size_t at = 0; (at = transcript.find("code:", at)) != std::string::npos;) {
            at += 5;
            codes += transcript.substr(at, transcript.find_first_not_of("0123456789", at) - at);
            codes += ' ';
        }
        EXPECT_EQ(codes, c.reports);
    }
}

// Cells of row 0: for each colour a cell in it, as 24-bit foreground on the given background.
std::string coloured_cells(const std::vector<uint32_t>& colours, bool background) {
    std::string s;
    for (uint32_t c : colours) {
        s += esc(std::string(background ? "48" : "38") + ";2;" + std::to_string(c >> 16) + ";" +
                 std::to_string(c >> 8 & 0xFF) + ";" + std::to_string(c & 0xFF) + "m") +
             (background ? " " : "\xDB");
    }
    return s;
}

TEST(TrueColourFit, AtMostSixteenColoursAreShownExactlyBesideTheOrdinaryOnes) {
    // Yellow and grey on black from the attribute, 13 colours of 24 bits: 16 with black.
    std::vector<uint32_t> colours;
    for (uint32_t i = 1; i <= 12; ++i) colours.push_back(i * 0x0F0A05 + 0x000001);
    TestProgram t(nullptr, true);
    Program& p = t.p();
    interpret(p, esc("1;33mY") + esc("0mg") + coloured_cells(colours, false) +
                     esc("48;2;200;100;50mB"));
    ASSERT_TRUE(p.layout.has_palette);
    EXPECT_EQ(p.render_buffer[1], 0x0E); // the ordinary cells keep their attributes
    EXPECT_EQ(p.render_buffer[3], 0x07);
    EXPECT_EQ(shown(p, 0), std::make_pair(0xFFFF55u, 0u));
    EXPECT_EQ(shown(p, 1), std::make_pair(0xAAAAAAu, 0u));
    for (std::size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(shown(p, 2 + i).first, colours[i]);
    EXPECT_EQ(shown(p, 14).second, 0xC86432u);
    EXPECT_FALSE(p.layout.ice);
    // The DAC gets each entry's top 6 bits.
    for (int e = 0; e < 16; ++e)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(p.layout.palette[e * 3 + k], (p.layout.rgb[e] >> (16 - 8 * k) & 0xFF) >> 2);
}

TEST(TrueColourFit, BeyondSixteenTheMostUsedAreExactAndTheRestTakeTheNearest) {
    // 16 colours on two cells each, then two near ones on a cell each; none black.
    std::vector<uint32_t> often, rare = {0x10FF10, 0xF0F0F0};
    for (uint32_t i = 0; i < 16; ++i) often.push_back(0x0E0E0E * (i + 1));
    often[3] = 0x00FF00;
    TestProgram t(nullptr, true);
    Program& p = t.p();
    std::vector<uint32_t> all = often;
    all.insert(all.end(), often.begin(), often.end());
    all.insert(all.end(), rare.begin(), rare.end());
    interpret(p, coloured_cells(all, false));
    for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(shown(p, i).first, all[i]) << i;
    EXPECT_EQ(shown(p, 32).first, 0x00FF00u);
    EXPECT_EQ(shown(p, 33).first, 0xE0E0E0u);
    // The screen beyond the picture shows entry 0: the darkest of them.
    EXPECT_EQ(p.layout.rgb[0], 0x0E0E0Eu);
    EXPECT_EQ(shown(p, 40), std::make_pair(0x0E0E0Eu, 0x0E0E0Eu));
}

TEST(TrueColourFit, BackgroundsGoBelowEightUnlessMoreThanEightAreUsed) {
    // Seven foreground colours used most take the first entries; the backgrounds still get
    // entries 0-7 while there are at most 8 of them (black, which the screen beyond the picture
    // shows, among them), so blink keeps its bit. Nine backgrounds need bright ones.
    std::vector<uint32_t> fgs;
    for (uint32_t i = 0; i < 7; ++i) fgs.push_back(0x1C0000 * (i + 1) + 0x33);
    std::string fg_cells;
    for (int k = 0; k < 3; ++k) fg_cells += coloured_cells(fgs, false);
    for (uint32_t backgrounds : {7u, 9u}) {
        SCOPED_TRACE(backgrounds);
        std::vector<uint32_t> bgs;
        for (uint32_t i = 0; i < backgrounds; ++i) bgs.push_back(0x001800 * (i + 1) + 0x11);
        TestProgram t(nullptr, true);
        Program& p = t.p();
        interpret(p, fg_cells + esc("5m") + coloured_cells(bgs, true));
        const bool ice = backgrounds == 9;
        EXPECT_EQ(p.layout.ice, ice);
        for (std::size_t i = 0; i < bgs.size(); ++i) {
            const int column = 21 + static_cast<int>(i);
            EXPECT_EQ(shown(p, column).second, bgs[i]) << column;
            EXPECT_TRUE(ice || (p.render_buffer[column * 2 + 1] & 0x80)) << "blink";
        }
        for (int i = 0; i < 21; ++i) EXPECT_EQ(shown(p, i).first, fgs[i % 7]);
    }
}

TEST(TrueColourFit, AnIceFlaggedPictureKeepsItsBrightBackgrounds) {
    TestProgram t(nullptr, true);
    Program& p = t.p();
    interpret(p, esc("?33h") + esc("5;44mA") + esc("38;2;1;2;3mB"));
    EXPECT_TRUE(p.layout.ice);
    EXPECT_EQ(shown(p, 0), std::make_pair(0xAAAAAAu, 0x5555FFu));
    EXPECT_EQ(shown(p, 1), std::make_pair(0x010203u, 0x5555FFu));
}

TEST(TrueColourView, TheDacCarriesThePictureWhileItIsShownAndModeThreeAfter) {
    MemoryDos dos;
    dos.set_current("C:\\");
    TestProgram t(&dos, true);
    Program& p = t.p();
    FileEntry entry;
    entry.kind = entry_kind::kPicture;
    entry.name = ShortString<13>("TRUE.ANS");
    p.list.entries[0] = &entry;
    p.list.count = 1;
    // A full block in 255,0,128, then a space on 0,68,136.
    dos.add_file("TRUE.ANS", esc("1;255;0;128t") + "\xDB" + esc("0;0;68;136t") + " ");
    t.fe.press(500 * kMs, pc_key(Key::Escape));

    view_picture(p);
    p.list.entries[0] = nullptr;

    ASSERT_GT(t.fe.frames.size(), 10u);
    const Frame& f = t.fe.frames[t.fe.frames.size() / 2];
    auto dac = [&](int colour) {
        const uint8_t* d = &f.dac[3 * kTextPaletteRegisters[colour]];
        return uint32_t{d[0]} << 16 | uint32_t{d[1]} << 8 | d[2];
    };
    EXPECT_EQ(dac(f.text[1] & 15), 0x3F0020u); // at the DAC's 6 bits
    EXPECT_EQ(dac(f.text[3] >> 4 & 7), 0x001122u);
    EXPECT_EQ(dac(0), 0u); // the screen beyond the picture stays black
    const uint8_t shown_fg[3] = {0x3F, 0x00, 0x20}, shown_bg[3] = {0x00, 0x11, 0x22};
    const uint32_t fg = dac_to_xrgb(shown_fg), bg = dac_to_xrgb(shown_bg);

    // The terminal's cells, and the pixels of the window and the terminal, show them.
    TermScreen cells;
    screen_from_frame(f, ColourDepth::TrueColour, cells);
    EXPECT_EQ(cells.cells[0].fg, fg);
    EXPECT_EQ(cells.cells[1].bg, bg);
    VgaFont font;
    vga_font_baked(font);
    std::vector<uint32_t> pixels(720 * 400);
    render_frame(f, font, pixels.data());
    EXPECT_EQ(pixels[8 * 720 + 4], fg);
    EXPECT_EQ(pixels[8 * 720 + 9 + 4], bg);

    Dac mode3;
    dac_default(mode3);
    EXPECT_EQ(t.m.dac.rgb, mode3.rgb);
}

} // namespace
