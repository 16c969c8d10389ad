// The VGA registers of a picture's layout, written through their ports as a DOS program does.
#include "viewer/picture_display.h"

#include "program/program.h"

namespace {

constexpr uint16_t kAttributeController = 0x3C0; // index and data, by the flip-flop
constexpr uint16_t kInputStatus1 = 0x3DA;        // reading it resets the flip-flop to index
constexpr uint16_t kSequencerIndex = 0x3C4, kSequencerData = 0x3C5;
constexpr uint16_t kCrtcIndex = 0x3D4, kCrtcData = 0x3D5;

constexpr uint8_t kPaletteAddressSource = 0x20; // kept set: the screen stays on
constexpr uint8_t kModeControl = 0x10;
constexpr uint8_t kModeControlMode3 = 0x0C; // line graphics enable, blink enable
constexpr uint8_t kBlinkEnable = 0x08;
constexpr uint8_t kClockingMode = 0x01;
constexpr uint8_t kDotClock8 = 0x01; // bit 0: 8-dot characters
constexpr uint8_t kOffset = 0x13;
constexpr uint8_t kOffsetMode3 = 40; // 80 words a line

void attribute_write(Machine& m, uint8_t index, uint8_t value) {
    m.in8(kInputStatus1);
    m.out8(kAttributeController, index | kPaletteAddressSource);
    m.out8(kAttributeController, value);
}

void write_registers(Program& p, uint8_t offset, bool ice, bool eight_dot) {
    Machine& m = p.m;
    m.out8(kCrtcIndex, kOffset);
    m.out8(kCrtcData, offset);
    attribute_write(m, kModeControl, ice ? kModeControlMode3 & ~kBlinkEnable : kModeControlMode3);
    m.out8(kSequencerIndex, kClockingMode);
    m.out8(kSequencerData, eight_dot ? kDotClock8 : 0x00);
}

} // namespace

void show_layout(Program& p) {
    const PictureLayout& l = p.layout;
    write_registers(p, static_cast<uint8_t>(p.viewer.line_bytes / 4), l.ice, l.letter_spacing == 8);
}

void restore_layout(Program& p) {
    write_registers(p, kOffsetMode3, false, false);
}
