// The VGA registers of a picture's layout, written through their ports as a DOS program does.
#include "program/viewer/picture_display.h"

#include "pc/devices/attribute_controller.h"
#include "pc/devices/crtc.h"
#include "pc/devices/dac.h"
#include "pc/devices/graphics_controller.h"
#include "pc/devices/ports.h"
#include "pc/devices/sequencer.h"
#include "pc/regs.h"
#include "program/records/program.h"

namespace {

constexpr uint8_t kMiscellaneousWholeText = 0x02; // A0000h, 128 KiB, odd/even, text
constexpr uint8_t kModeControlMode3 =
    mode_control_bits::kLineGraphicsEnable | mode_control_bits::kBlinkEnable;
constexpr uint16_t kLoadUserFont = 0x1110; // video BIOS: AL=10h, load a font and set the rows

void attribute_write(Machine& m, uint8_t index, uint8_t value) {
    m.in8(port::kInputStatus1);
    m.out8(port::kAttributeController, index | attribute_reg::kPaletteAddressSource);
    m.out8(port::kAttributeController, value);
}

constexpr uint8_t kSecondMapForBit3 = 0x04; // map A (attribute bit 3 set) 1, map B 0

// 256 characters of the table into a character map (0-7); characters: what each byte shows
// (null: code page 437).
void load_font(Machine& m, const uint8_t* glyphs, int height, uint8_t map,
               const char32_t* characters) {
    Regs r;
    r.ax = kLoadUserFont;
    r.bx = static_cast<uint16_t>(height << 8 | map); // BH: bytes a character; BL: the map
    r.cx = 256;
    r.dx = 0;
    r.es_bp = glyphs;
    r.font_characters = characters;
    m.intr(0x10, r);
}

// The font into map 0; a font of 512 characters has its second half in map 1, which the
// character map select gives the cells with attribute bit 3 set.
void load_layout_font(Machine& m, const CatalogueFont& font, bool wide) {
    load_font(m, font.glyphs, font.height, 0, font.unicode);
    if (!wide) return;
    load_font(m, font.glyphs + 256 * font.height, font.height, 1, nullptr);
    m.out8(port::kSequencerIndex, sequencer_reg::kCharacterMapSelect);
    m.out8(port::kSequencerData, kSecondMapForBit3);
}

// The picture's 16 colours into the DAC entries that the palette registers of mode 3 send the
// text colours to (colour 6 is entry 14h, colours 8-15 are 38h-3Fh).
void load_palette(Machine& m, const std::array<uint8_t, 48>& palette) {
    for (int i = 0; i < 16; ++i) {
        m.out8(port::kDacWriteIndex, kTextPaletteRegisters[i]);
        for (int c = 0; c < 3; ++c) m.out8(port::kDacData, palette[i * 3 + c]);
    }
}

} // namespace

void show_layout(Program& p) {
    Machine& m = p.m;
    const PictureLayout& l = p.layout;
    const ViewerState& v = p.viewer;
    if (v.text_segment != segment::kColourText) {
        m.out8(port::kGraphicsIndex, graphics_reg::kMiscellaneous);
        m.out8(port::kGraphicsData, kMiscellaneousWholeText);
    }
    if (l.font) load_layout_font(m, *l.font, l.wide_font);
    if (l.has_palette) load_palette(m, l.palette);
    // The offset counts two units a row: two words (4 bytes) or two doublewords (8 bytes).
    const bool doubleword = v.address_cells == 2;
    m.out8(port::kCrtcIndex, crtc_reg::kUnderlineLocation);
    m.out8(port::kCrtcData, static_cast<uint8_t>(kCrtcMode3[crtc_reg::kUnderlineLocation] |
                                                 (doubleword ? crtc_bits::kDoubleword : 0)));
    m.out8(port::kCrtcIndex, crtc_reg::kOffset);
    m.out8(port::kCrtcData, static_cast<uint8_t>(v.line_bytes / (doubleword ? 8 : 4)));
    attribute_write(m, attribute_reg::kModeControl,
                    l.ice ? kModeControlMode3 & ~mode_control_bits::kBlinkEnable
                          : kModeControlMode3);
    m.out8(port::kSequencerIndex, sequencer_reg::kClockingMode);
    m.out8(port::kSequencerData, l.letter_spacing == 8 ? clocking_mode_bits::kEightDotClock : 0);
}
