// The VGA registers of a picture's layout, written through their ports as a DOS program does.
#include "viewer/picture_display.h"

#include "platform/devices/attribute_controller.h"
#include "platform/devices/crtc.h"
#include "platform/devices/dac.h"
#include "platform/devices/graphics_controller.h"
#include "platform/devices/ports.h"
#include "platform/devices/sequencer.h"
#include "platform/regs.h"
#include "program/program.h"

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

void load_font(Machine& m, const CatalogueFont& font) {
    Regs r;
    r.ax = kLoadUserFont;
    r.bx = static_cast<uint16_t>(font.height << 8); // BH: bytes a character; BL: map 0
    r.cx = 256;
    r.dx = 0;
    r.es_bp = font.glyphs;
    m.intr(0x10, r);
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
    if (l.font) load_font(m, *l.font);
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
