// The VGA's attribute controller, sequencer, graphics controller, CRTC offset and character
// generator: registers written through their ports and the video BIOS, the screen read out.
#include "pc/bios/rom_fonts.h"
#include "pc/devices/screen_readout.h"
#include "support/vga_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

TEST(AttributeController, TheFlipFlopAlternatesIndexAndDataAndReading3DAhResetsIt) {
    VgaMachine v;
    Machine& m = *v.m;
    m.in8(0x3DA);
    m.out8(0x3C0, 0x33); // index 13h, palette in use
    m.out8(0x3C0, 0x03); // data
    EXPECT_EQ(m.in8(0x3C1), 0x03);
    m.out8(0x3C0, 0x30); // the flip-flop is back on index: this selects mode control
    EXPECT_EQ(m.in8(0x3C1), 0x0C);
    m.out8(0x3C0, 0x04); // data: blink disabled
    m.out8(0x3C0, 0x13); // an index again, whatever was written before it
    m.in8(0x3DA);        // reset: the next byte is an index, not data
    m.out8(0x3C0, 0x30);
    EXPECT_EQ(m.in8(0x3C1), 0x04);
    EXPECT_EQ(m.attribute.reg[0x13], 0x03);
}

TEST(VgaReadout, TheRegistersShapeTheScreen) {
    struct Case {
        const char* what;
        std::function<void(VgaMachine&)> program;
        std::function<void(const ScreenReadout&)> expect;
    } cases[] = {
        {"mode 3", [](VgaMachine&) {},
         [](const ScreenReadout& r) {
             EXPECT_EQ(r.rows, 26);
             EXPECT_EQ(r.columns, 80);
             EXPECT_EQ(r.pixel_width(), 720);
             EXPECT_EQ(r.glyph_height, 16);
             EXPECT_EQ(r.pan, 0);
             EXPECT_FALSE(r.ice);
             EXPECT_EQ(r.background({0x20, 0xC1}), 4);
         }},
        {"blink disabled: iCE",
         [](VgaMachine& v) {
             v.attribute(0x10, 0x04);
             v.put(0, "x", 0xC1);
         },
         [](const ScreenReadout& r) {
             EXPECT_TRUE(r.ice);
             EXPECT_FALSE(r.blinks); // bit 7 set, but nothing blinks
             EXPECT_EQ(r.background(r.at(0, 0)), 12);
             EXPECT_TRUE(r.foreground_shows(r.at(0, 0)));
         }},
        {"panning 0 in 9-dot text shifts by one dot, and the 81st cell comes in",
         [](VgaMachine& v) { v.attribute(0x13, 0x00); },
         [](const ScreenReadout& r) {
             EXPECT_EQ(r.pan, 1);
             EXPECT_EQ(r.columns, 81);
         }},
        {"8-dot characters: panning 3 shifts by 3, 640 pixels across",
         [](VgaMachine& v) {
             v.sequencer(0x01, 0x01);
             v.attribute(0x13, 0x03);
         },
         [](const ScreenReadout& r) {
             EXPECT_EQ(r.pan, 3);
             EXPECT_EQ(r.pixel_width(), 640);
         }},
        {"offset 80 words: a logical line of 160 cells",
         [](VgaMachine& v) {
             v.crtc(0x13, 80);
             v.put(160, "B", 0x07);
         },
         [](const ScreenReadout& r) {
             EXPECT_EQ(r.line_cells, 160);
             EXPECT_EQ(r.at(1, 0).ch, 'B');
         }},
        {"offset in doublewords: 250 make 1000 cells",
         [](VgaMachine& v) {
             v.crtc(0x14, 0x40);
             v.crtc(0x13, 250);
         },
         [](const ScreenReadout& r) { EXPECT_EQ(r.line_cells, 1000); }},
        {"doubleword start address: two cells a unit, byte panning one cell more",
         [](VgaMachine& v) {
             v.crtc(0x14, 0x40);
             v.crtc(0x13, 250);
             v.crtc(0x0C, 0x01); // start address 460: cell 920
             v.crtc(0x0D, 0xCC);
             v.crtc(0x08, 0x23); // byte panning 1, preset row scan 3
             v.put(921, "S", 0x07);
             v.put(1921, "T", 0x07);
         },
         [](const ScreenReadout& r) {
             EXPECT_EQ(r.start_address, 921u);
             EXPECT_EQ(r.first_line, 3);
             EXPECT_EQ(r.at(0, 0).ch, 'S');
             EXPECT_EQ(r.at(1, 0).ch, 'T');
         }},
        {"ROM 8×8 font with the height set: 50 rows", [](VgaMachine& v) { v.bios(0x1112); },
         [](const ScreenReadout& r) {
             EXPECT_EQ(r.glyph_height, 8);
             EXPECT_EQ(r.screen_rows(), 50);
             EXPECT_EQ(r.rows, 51);
             EXPECT_EQ(r.screen_lines, 400);
         }},
        {"ROM 8×14 font: 28 rows, 392 lines shown", [](VgaMachine& v) { v.bios(0x1111); },
         [](const ScreenReadout& r) {
             EXPECT_EQ(r.glyph_height, 14);
             EXPECT_EQ(r.screen_rows(), 28);
             EXPECT_EQ(r.screen_lines, 392);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VgaMachine v;
        c.program(v);
        ScreenReadout r;
        screen_readout(v.frame(), r);
        c.expect(r);
    }
}

TEST(VgaReadout, AWideTerminalGetsAsManyColumnsAsTheLogicalLineHas) {
    VgaMachine v;
    ScreenReadout r;
    screen_readout(v.frame(), r, 132);
    EXPECT_EQ(r.columns, 80) << "mode 3's logical line is 80 cells";
    v.crtc(0x13, 100); // 200 cells
    v.put(131, "e", 0x07);
    screen_readout(v.frame(), r, 132);
    EXPECT_EQ(r.columns, 132);
    EXPECT_EQ(r.at(0, 131).ch, 'e');
}

TEST(GraphicsController, MemoryMap00OpensAll128KiBAtA000h) {
    VgaMachine v;
    Machine& m = *v.m;
    EXPECT_EQ(m.segment(0xA000), nullptr) << "mode 3 maps 32 KiB at B800h only";
    v.graphics(0x06, 0x02); // memory map 00, odd/even
    uint8_t* all = m.segment(0xA000);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(m.segment(0xB800), all + 0x18000);
    const uint32_t cell = 40000; // beyond the 16384 cells of mode 3
    all[cell * 2] = 'W';
    all[cell * 2 + 1] = 0x1F;
    v.crtc(0x0C, cell >> 8);
    v.crtc(0x0D, cell & 0xFF);
    ScreenReadout r;
    screen_readout(v.frame(), r);
    EXPECT_TRUE(r.wide_memory);
    EXPECT_EQ(r.at(0, 0), (ScreenCell{'W', 0x1F}));
    // Frames of unchanged memory share one copy of it.
    const Frame& a = v.frame();
    const auto shared = a.wide_text;
    EXPECT_EQ(v.frame().wide_text, shared);
}

TEST(CharacterGenerator, AttributeBit3ChoosesBetweenTwoFontsOf256) {
    VgaMachine v;
    std::vector<uint8_t> solid(256 * 16, 0xFF);
    v.bios(0x1100, 0x1001, 256, 0, solid.data()); // map 1, 16 bytes a character
    v.bios(0x1103, 0x0004);                       // map A (bit 3 set) = 1, map B = 0
    v.put(0, "AA", 0x07);
    v.m->segment(0xB800)[3] = 0x0F; // the second cell's bit 3
    ScreenReadout r;
    screen_readout(v.frame(), r);
    ASSERT_TRUE(r.fonts);
    EXPECT_EQ(r.map_a, 1);
    EXPECT_EQ(r.map_b, 0);
    EXPECT_EQ(r.foreground(r.at(0, 1)), 7) << "512 characters leave 8 foreground colours";
    const uint8_t* plane = r.fonts->plane.data();
    EXPECT_EQ(plane[character_map_offset(1) + 'A' * 32 + 5], 0xFF);
    // Map 0 keeps the ROM's 8×16 font.
    EXPECT_EQ(0, std::memcmp(plane + 'A' * 32, kRomFont8x16 + 'A' * 16, 16));
}
